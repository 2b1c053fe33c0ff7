// The card pulled during playback: the sample card on a FAT image mounted
// through a loop device is unmounted lazily (as when the card leaves its
// reader) while a clip plays. The player stops, empties its list, clears the
// clip's track from the map, says why in its log, keeps running, and holds
// nothing open on the vanished card.
// Needs root and loop devices; skipped otherwise. Where the kernel has no FAT
// driver, an ext2 image stands in (the player's decision is the same: the
// folder's volume is gone).

#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>

#include "tests/e2e/support/MapLook.h"
#include "tests/e2e/support/PlayerTest.h"

namespace ostrel::e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr int kClip = 6;
constexpr const char* kImageSize = "64M";

class CardPulledStory : public PlayerTest {
protected:
    void TearDown() override {
        if (!m_mount.empty())
            umount2(m_mount.c_str(), MNT_DETACH);
        PlayerTest::TearDown();
    }

    // Makes and mounts a card image in the session folder and copies the
    // sample card's regular files onto it; returns the filesystem used, or
    // empty with `why` set.
    std::string MountCardImage(std::string* why) {
        const std::string image = Session().Folder() + "/card.img";
        m_mount = Session().Folder() + "/mounted-card";
        fs::create_directories(m_mount);
        if (!RunCommand({"truncate", "-s", kImageSize, image}).status.Clean()) {
            *why = "cannot make the image file";
            return {};
        }
        for (const char* type : {"vfat", "ext2"}) {
            const std::string mkfs = std::string("mkfs.") + type;
            if (!RunCommand({mkfs, image}).status.Clean())
                continue;
            if (RunCommand({"mount", "-t", type, "-o", "loop", image, m_mount}).status.Clean()) {
                CopyRegularFiles(Session().Card(), m_mount);
                return type;
            }
        }
        *why = "neither a FAT nor an ext2 image could be mounted through a loop device";
        m_mount.clear();
        return {};
    }

    // The card's folders and regular files (a FAT volume holds no FIFO).
    static void CopyRegularFiles(const fs::path& from, const fs::path& to) {
        for (const auto& entry : fs::recursive_directory_iterator(from)) {
            const fs::path target = to / fs::relative(entry.path(), from);
            if (entry.is_directory())
                fs::create_directories(target);
            else if (entry.is_regular_file())
                fs::copy_file(entry.path(), target);
        }
    }

    std::string m_mount;
};

TEST_F(CardPulledStory, PlaybackStopsAndTheListEmptiesWhenTheCardGoes) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a card image";
    if (!fs::exists("/dev/loop-control"))
        GTEST_SKIP() << "no loop devices here";
    std::string why;
    const std::string type = MountCardImage(&why);
    if (type.empty())
        GTEST_SKIP() << why;
    RecordProperty("card_filesystem", type);
    ASSERT_TRUE(Session().SaveFolderInProfile(m_mount));
    ASSERT_NO_FATAL_FAILURE(StartPlayer());

    DoubleClickRow(kClip);
    ASSERT_TRUE(Session().WaitUntil([&] { return !Session().OpenFilesUnder(m_mount).empty(); }, Scaled(15s)));
    ASSERT_TRUE(WaitForChange(Window().elapsed, AtStart().elapsed, Scaled(5s)));
    ASSERT_TRUE(Session().WaitUntil([&] { return ShowsMapMarker(Grab(Layout().MapPanel())); }, Scaled(10s)))
        << "no position on the map";

    // The card leaves its reader.
    ASSERT_EQ(umount2(m_mount.c_str(), MNT_DETACH), 0);
    m_mount.clear();

    EXPECT_TRUE(Session().WaitForLog("Device leave!!", 1, Scaled(10s))) << "the log does not say the card went";
    EXPECT_TRUE(Session().WaitUntil([&] { return static_cast<bool>(ShowsStoppedLook()); }, Scaled(10s)));
    EXPECT_TRUE(ShowsStoppedLook());
    EXPECT_TRUE(Session().PlayerRunning()) << "the player ended";
    EXPECT_TRUE(Session().WaitUntil([&] { return ShowsNoTrackOrMarker(Grab(Layout().MapPanel())); }, Scaled(10s)))
        << "the pulled card's track stayed on the map";
    // Files on a lazily unmounted volume show as paths inside it.
    EXPECT_TRUE(Session().WaitUntil(
        [&] {
            for (const auto& file : Session().OpenFiles())
                if (file.find("/DCIM/") != std::string::npos)
                    return false;
            return true;
        },
        Scaled(5s)))
        << "a file on the pulled card stays open";

    // The list is empty: a double-click where the first row was plays nothing.
    EXPECT_FALSE(SameLook(Grab(Window().fileList), AtStart().list)) << "the list still shows its rows";
    const size_t commands = Session().LogCount("Enter CTamrikPlayerLogic::LogicProc");
    DoubleClickRow(0);
    EXPECT_FALSE(Session().WaitUntil(
        [&] { return Session().LogCount("Enter CTamrikPlayerLogic::LogicProc") > commands; }, 2s))
        << "a row was still there to play";
    EXPECT_TRUE(Session().PlayerRunning());
}

}  // namespace
}  // namespace ostrel::e2e
