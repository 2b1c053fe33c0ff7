// The player where the web engine's library is missing: it starts all the
// same (it links no part of the engine), asks the package service to install
// the engine, and either says the installation failed and plays on without a
// map, or shows the map page in the same run once the engine is installed.
//
// The library is hidden from the player alone: it runs in a private mount
// namespace with an empty file bound over the library (root only), and the
// stand-in package service on a bus of the test's own "installs" it by
// removing that mount from the player's namespace.

#include <gio/gio.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "tests/e2e/support/PlayerTest.h"
#include "tests/support/FakePackageService.h"

namespace ostrel::e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* kEngineLibrary = "libwebkit2gtk-4.1.so.0";
constexpr const char* kEngineModule = "ostrel-webkit.so";
constexpr const char* kInstallFailedText = "WebView Runtime failed to Install";
constexpr const char* kInstallFailedCaption = "WebView Runtime Installation status";
constexpr int kClipWithGps = 6;
constexpr int kPlayingState = 1;  // the window's state notice for a recording that plays

std::string PlayerFolder() { return fs::path(PlayerBinary()).parent_path().string(); }

// The player's own needed libraries, as readelf lists them.
std::string PlayerDynamicSection() { return RunCommand({"readelf", "-d", PlayerBinary()}).out; }

// An address-sanitized player loads the engine's libraries at start (its
// leak checker cannot scan them when opened later): it needs them to start.
bool PlayerLoadsTheEngineAtStart() { return PlayerDynamicSection().find("libwebkit2gtk") != std::string::npos; }
constexpr const char* kSanitizedPlayer = "this player loads the engine at start (an address-sanitized build)";

// The engine library the module loads, as a real file (not a link): the one
// the loader would open, found through ldd.
std::string EngineLibraryFile() {
    const CommandResult ldd = RunCommand({"ldd", PlayerFolder() + "/" + kEngineModule});
    std::istringstream lines(ldd.out);
    for (std::string line; std::getline(lines, line);) {
        const size_t name = line.find(kEngineLibrary);
        const size_t arrow = line.find("=> ");
        if (name == std::string::npos || arrow == std::string::npos) continue;
        const std::string path = line.substr(arrow + 3, line.find(" (", arrow) - arrow - 3);
        std::error_code error;
        const fs::path real = fs::canonical(path, error);
        return error ? std::string() : real.string();
    }
    return {};
}

// Lets a test hold the stand-in's answer to InstallPackages until it says go.
class Gate {
public:
    void Open() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }
    void WaitOpen() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;  // guarded by m_mutex
};

class MapEngineInstallStory : public PlayerTest {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "hiding the engine's library needs a private mount namespace (root)";
        if (PlayerLoadsTheEngineAtStart()) GTEST_SKIP() << kSanitizedPlayer;
        m_library = EngineLibraryFile();
        if (m_library.empty()) GTEST_SKIP() << "ldd finds no " << kEngineLibrary << " for " << kEngineModule;
        ASSERT_NO_FATAL_FAILURE(PlayerTest::SetUp());

        m_bus = g_test_dbus_new(G_TEST_DBUS_NONE);
        g_test_dbus_up(m_bus);
        m_service = std::make_unique<test::FakePackageService>(g_test_dbus_get_bus_address(m_bus));

        const std::string empty = Session().Folder() + "/empty-library";
        std::ofstream(empty).close();
        // unshare without --fork execs the shell, which execs the player: the
        // player keeps the process id the session started.
        Session().SetLauncher({"unshare", "--mount", "--propagation", "private", "sh", "-c",
                               "mount --bind \"$1\" \"$2\" && shift 2 && exec \"$@\"", "sh", empty, m_library},
                              {{"DBUS_SYSTEM_BUS_ADDRESS", std::string(g_test_dbus_get_bus_address(m_bus))}});
    }

    void TearDown() override {
        PlayerTest::TearDown();
        // The player first: its installer thread talks to the service.
        m_session.reset();
        m_gate.Open();
        m_service.reset();
        if (m_bus) {
            g_test_dbus_down(m_bus);
            g_object_unref(m_bus);
        }
    }

    // The caption of a shown message box of the player, if one is shown.
    bool ShowsBox(const std::string& caption) {
        for (const TopLevel& top : Session().Screen().TopLevels())
            if (top.viewable && top.name == caption) return true;
        return false;
    }
    std::optional<TopLevel> Box(const std::string& caption) {
        for (const TopLevel& top : Session().Screen().TopLevels())
            if (top.viewable && top.name == caption) return top;
        return std::nullopt;
    }

    std::string m_library;
    GTestDBus* m_bus = nullptr;
    std::unique_ptr<test::FakePackageService> m_service;
    Gate m_gate;
};

TEST(MapEngineLinkTest, ThePlayerLinksNoPartOfTheWebEngine) {
    // The build's own player never links it; a player given from outside may be a sanitized one.
    if (std::getenv("OSTREL_E2E_PLAYER") && PlayerLoadsTheEngineAtStart()) GTEST_SKIP() << kSanitizedPlayer;
    const CommandResult readelf = RunCommand({"readelf", "-d", PlayerBinary()});
    ASSERT_TRUE(readelf.status.Clean()) << readelf.status.Describe();
    ASSERT_NE(readelf.out.find("(NEEDED)"), std::string::npos) << readelf.out;
    EXPECT_EQ(readelf.out.find("webkit2gtk"), std::string::npos) << readelf.out;
    EXPECT_EQ(readelf.out.find("javascriptcoregtk"), std::string::npos) << readelf.out;
}

TEST_F(MapEngineInstallStory, ARefusedInstallIsSaidAndThePlayerGoesOnWithoutAMap) {
    m_service->Set(test::Behaviour{.installExit = test::kExitFailed});
    ASSERT_NO_FATAL_FAILURE(StartPlayer());
    ASSERT_TRUE(Session().WaitUntil([&] { return Box(kInstallFailedCaption).has_value(); }, Scaled(20s)))
        << "no \"" << kInstallFailedText << "\" box";
    EXPECT_EQ(m_service->Installed(), "libwebkit2gtk-4.1-0;2.50.6;amd64;debian");

    // OK closes the box (the keys go to the window under the pointer).
    const TopLevel box = *Box(kInstallFailedCaption);
    Session().MoveMouse(box.rect.x + box.rect.width / 2, box.rect.y + box.rect.height / 2);
    Session().Key("Return");
    ASSERT_TRUE(Session().WaitUntil([&] { return !ShowsBox(kInstallFailedCaption); }, Scaled(10s)));

    // The list, the video and the gauges work; the map panel stays empty
    // (one plain colour, where a map page shows tiles' background, controls
    // and the track).
    const Rect map = Layout().MapPanel();
    // The window repaints what the box covered.
    ASSERT_TRUE(Session().WaitUntil([&] { return DistinctColours(Grab(map)) <= 2; }, Scaled(10s)))
        << "the map panel is not empty";
    const Image emptyMap = Grab(map);
    // The player's files live in a mount namespace of its own, where the names
    // of the files it holds open need not be the test's (in a chroot they are
    // the host's): its log tells that the row plays.
    const size_t plays = StateUpdates(kPlayingState);
    DoubleClickRow(kClipWithGps);
    ASSERT_TRUE(WaitForStateUpdate(kPlayingState, plays + 1, Scaled(15s))) << "the clip did not play";
    EXPECT_TRUE(WaitForChange(Window().videoFrame, AtStart().videoColumn, Scaled(10s))) << "no video";
    EXPECT_TRUE(WaitForChange(Window().dial, AtStart().dial, Scaled(10s))) << "the speed needle did not move";
    EXPECT_TRUE(SameLook(Grab(map), emptyMap)) << "a map without an engine";
    EXPECT_TRUE(Session().PlayerRunning());
}

TEST_F(MapEngineInstallStory, AnInstalledEngineShowsTheMapPageInTheSameRun) {
    test::Behaviour install;
    install.install = [this](guint32 pid) {
        m_gate.WaitOpen();
        if (pid == 0) return;
        const std::string target = std::to_string(pid);
        // --root: the player's own root, where the library lies (entering a
        // mount namespace alone would start from that namespace's root).
        const gchar* argv[] = {"nsenter", "-t", target.c_str(), "-m", "--root", "umount", m_library.c_str(), nullptr};
        g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr,
                     nullptr, nullptr, nullptr);
    };
    m_service->Set(install);
    ASSERT_NO_FATAL_FAILURE(StartPlayer());
    // Started without the engine: no box, and an empty map panel until the installation ends.
    EXPECT_FALSE(ShowsBox(kInstallFailedCaption));
    EXPECT_LE(DistinctColours(AtStart().mapPanel), 2u);
    m_gate.Open();

    const Rect map = Layout().MapPanel();
    EXPECT_TRUE(WaitForChange(map, AtStart().mapPanel, Scaled(30s))) << "no map page after the installation";
    EXPECT_TRUE(Session().WaitUntil([&] { return DistinctColours(Grab(map)) > 2; }, Scaled(10s)))
        << "the map panel shows no page";
    EXPECT_EQ(m_service->InstallCalls(), 1);
    EXPECT_FALSE(ShowsBox(kInstallFailedCaption));
}

}  // namespace
}  // namespace ostrel::e2e
