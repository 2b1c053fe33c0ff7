/*
 * Sets up and drives one run of the player binary for an end-to-end test. The constructor builds a
 * temporary session folder (profile, runtime folder, copy of the card, empty log file), a private
 * display and a folder watch. It marks the session ready only when every step succeeded. Start
 * then launches the player with an environment pointing into that folder and waits for its
 * full-screen window. Tests act through xdotool and read back the log, stderr, open descriptors
 * and screen. Every wait goes through the folder watch, and the destructor stops the player before
 * its display and deletes the folder.
 */
#include "tests/e2e/support/PlayerSession.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace ostrel::e2e {
namespace {

namespace fs = std::filesystem;

constexpr auto kCardTimeout = std::chrono::seconds(300);
constexpr auto kInputTimeout = std::chrono::seconds(10);

// A file that cannot be opened reads as an empty string, because the stream then has nothing to
// copy.
std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool WriteWholeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // True only when the file opened and the write went through.
    return static_cast<bool>(out);
}

// mkdtemp replaces the trailing XXXXXX in place and creates the folder. An empty result means it
// failed.
std::string MakePrivateFolder(const std::string& pattern) {
    std::string path = (fs::temp_directory_path() / pattern).string();
    if (mkdtemp(path.data()) == nullptr)
        return {};
    return path;
}

// The name a failed test's artefacts are kept under.
std::string CurrentTestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (info == nullptr)
        return "unknown";
    // Parameterised tests have '/' in their names, which would make nested folders:
    // Suite/Case.Name/0 becomes Suite_Case.Name_0.
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
        if (c == '/')
            c = '_';
    return name;
}

}  // namespace

// A variable that is set but empty counts as unset.
std::string PlayerBinary() {
    if (const char* custom = std::getenv("OSTREL_E2E_PLAYER"); custom != nullptr && *custom != '\0')
        return custom;
    return OSTREL_E2E_PLAYER_PATH;
}

std::string SampleCard(std::string* error) {
    const std::string card = std::string(OSTREL_E2E_BUILD_DIR) + "/sample-card";
    // The script writes the card into the build tree and has up to 300 seconds. Any failure leaves
    // the result empty, with the reason in `error` when one is given.
    const auto made = RunCommand({std::string(OSTREL_SOURCE_DIR) + "/tools/make-sample-card.sh", card}, {},
                                 kCardTimeout);
    if (!made.status.Clean()) {
        if (error != nullptr)
            *error = "tools/make-sample-card.sh failed: " + made.status.Describe();
        return {};
    }
    return card;
}

// Each step returns early with m_error set and m_ready still false. Later steps rest on earlier
// ones: the profile names the copied card.
PlayerSession::PlayerSession(const SessionOptions& options) : m_options(options) {
    m_folder = MakePrivateFolder("ostrel-e2e-XXXXXX");
    if (m_folder.empty()) {
        m_error = "cannot make a session folder";
        return;
    }
    // The runtime folder must be private (0700) for GTK, the single-instance
    // lock and WebKitGTK alike.
    fs::create_directories(m_folder + "/config");
    fs::create_directories(m_folder + "/runtime");
    // create_directories applies the umask, hence the explicit mode.
    chmod((m_folder + "/runtime").c_str(), 0700);
    if (!options.card.empty()) {
        m_card = m_folder + "/card";
        // cp keeps the card's FIFO a FIFO instead of reading it.
        if (!RunCommand({"cp", "-a", options.card, m_card}).status.Clean()) {
            m_error = "cannot copy the card " + options.card;
            return;
        }
        // The profile names the copy, not the source, so the player works on the session's own
        // card.
        if (!SaveFolderInProfile(m_card)) {
            m_error = "cannot write the profile";
            return;
        }
    }
    if (options.log && !WriteWholeFile(m_folder + "/logfile.txt", "")) {
        m_error = "cannot create logfile.txt";
        return;
    }
    // Sized from the options, which PlayerWindow's full-screen check relies on.
    m_display = std::make_unique<PrivateDisplay>(options.screenWidth, options.screenHeight);
    if (!m_display->Ready()) {
        m_error = m_display->Error();
        return;
    }
    // Made last, so WaitUntil, which needs it, returns false for a session that is not ready.
    m_watch = std::make_unique<FolderWatch>(m_folder);
    m_ready = true;
}

PlayerSession::~PlayerSession() {
    // The player goes first, while its X server still exists. Then the display goes, and last the
    // folder holding the player's files.
    m_player.reset();  // kills a player that still runs
    m_display.reset();
    std::error_code ignored;
    if (!m_folder.empty())
        fs::remove_all(m_folder, ignored);
}

bool PlayerSession::SaveFolderInProfile(const std::string& folder) {
    return WriteWholeFile(m_folder + "/config/ostrel.ini", "[Save]\nPath=" + folder + "\n");
}

EnvChanges PlayerSession::PlayerEnvironment() const {
    EnvChanges env = {
        {"DISPLAY", m_display->Name()},
        {"XDG_CONFIG_HOME", m_folder + "/config"},
        {"XDG_RUNTIME_DIR", m_folder + "/runtime"},
        {"HOME", m_folder},
        {"NO_AT_BRIDGE", "1"},
        {"WAYLAND_DISPLAY", std::nullopt},
        // A sanitizer build reports into the stderr file the session keeps.
    };
    // A sanitized player reports into the stderr file the session keeps; the
    // test's own options (tools/test.sh) come first.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // A non-empty ASAN_OPTIONS from the caller replaces the default abort_on_error=1.
    std::string asanOptions = asan != nullptr && *asan != '\0' ? asan : "abort_on_error=1";
    if (m_options.recordFilesAtExit) {
        // The preloaded library is told to write into files-at-exit.txt, the file FilesOpenAtExit
        // reads.
        env["LD_PRELOAD"] = OSTREL_E2E_FDS_AT_EXIT_LIBRARY;
        env["OSTREL_E2E_FDS_AT_EXIT"] = m_folder + "/files-at-exit.txt";
        // The preloaded probe comes before a sanitizer's runtime, which is fine for it.
        asanOptions += ":verify_asan_link_order=0";
    }
    env["ASAN_OPTIONS"] = asanOptions;
    // Launcher variables are applied last, so they override any of the above.
    for (const auto& [name, value] : m_launcherEnv)
        env[name] = value;
    return env;
}

std::unique_ptr<ChildProcess> PlayerSession::Launch(const std::string& name) const {
    ChildProcess::Options options;
    // Launcher arguments come first and the player's path last: with launcher {"nice","-n","5"}
    // the command is nice -n 5 <player>.
    options.argv = m_launcher;
    options.argv.push_back(PlayerBinary());
    options.env = PlayerEnvironment();
    options.workingDirectory = m_folder;
    // Output files are named after `name`. For "player" this gives player.stderr and
    // player.stdout, which Stderr and KeepArtefacts read.
    options.stdoutPath = m_folder + "/" + name + ".stdout";
    options.stderrPath = m_folder + "/" + name + ".stderr";
    return std::make_unique<ChildProcess>(options);
}

void PlayerSession::SetLauncher(std::vector<std::string> launcher, EnvChanges env) {
    m_launcher = std::move(launcher);
    m_launcherEnv = std::move(env);
}

bool PlayerSession::Start(std::chrono::milliseconds timeout) {
    if (!m_ready)
        return false;
    m_player = Launch("player");
    if (!m_player->Started())
        return false;
    // The wait also ends when the player stops running. The second check then turns a player that
    // died before showing a window into false.
    return WaitUntil([this] { return PlayerWindow().has_value() || !m_player->Running(); }, timeout) &&
           PlayerWindow().has_value();
}

std::optional<ExitStatus> PlayerSession::WaitForExit(std::chrono::milliseconds timeout) {
    if (!m_player)
        return std::nullopt;
    return m_player->WaitForExit(timeout);
}

std::optional<TopLevel> PlayerSession::PlayerWindow() const {
    if (!m_player)
        return std::nullopt;
    // Only a viewable top-level owned by the player's pid and exactly the screen's size counts;
    // the first match is returned.
    for (const TopLevel& top : m_display->TopLevels())
        if (top.viewable && top.pid == m_player->Pid() && top.rect.width == m_display->Width() &&
            top.rect.height == m_display->Height())
            return top;
    return std::nullopt;
}

std::vector<std::string> PlayerSession::OpenFiles() const {
    std::vector<std::string> files;
    if (!m_player || !m_player->Started())
        return files;
    std::error_code error;
    const fs::path fdFolder = "/proc/" + std::to_string(m_player->Pid()) + "/fd";
    // A process that is gone gives no entries, and a descriptor closed between listing and reading
    // its link is skipped.
    for (const auto& entry : fs::directory_iterator(fdFolder, error)) {
        std::error_code ignored;
        const fs::path target = fs::read_symlink(entry.path(), ignored);
        if (!ignored)
            files.push_back(target.string());
    }
    return files;
}

std::vector<std::string> PlayerSession::OpenFilesUnder(const std::string& folder) const {
    std::vector<std::string> under;
    // The trailing '/' keeps /card from matching /card2/x.
    const std::string prefix = folder.back() == '/' ? folder : folder + "/";
    for (const std::string& file : OpenFiles())
        if (file.rfind(prefix, 0) == 0)
            under.push_back(file);
    return under;
}

std::optional<std::vector<std::string>> PlayerSession::FilesOpenAtExit() const {
    const std::string path = m_folder + "/files-at-exit.txt";
    if (!fs::exists(path))
        return std::nullopt;
    std::vector<std::string> files;
    std::istringstream lines(ReadWholeFile(path));
    // One path per line. An empty file gives an empty list, which differs from nullopt for a
    // missing file.
    for (std::string line; std::getline(lines, line);)
        files.push_back(line);
    return files;
}

std::string PlayerSession::Log() const { return ReadWholeFile(m_folder + "/logfile.txt"); }

size_t CountOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    // Counts non-overlapping occurrences, searching on past each match: "aa" occurs once in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

size_t PlayerSession::LogCount(const std::string& text) const { return CountOf(Log(), text); }

std::string PlayerSession::Stderr() const { return ReadWholeFile(m_folder + "/player.stderr"); }

std::string PlayerSession::SanitizerReport() const {
    const std::string err = Stderr();
    // Markers are tried in this order, and the first one present wins even if another occurs
    // earlier in the text. The excerpt starts up to 200 characters before it and is at most 4000
    // long.
    for (const char* marker : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"}) {
        if (const size_t at = err.find(marker); at != std::string::npos)
            return err.substr(at > 200 ? at - 200 : 0, 4000);
    }
    return {};
}

void PlayerSession::Xdotool(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "xdotool");
    const auto result = RunCommand(arguments, {{"DISPLAY", m_display->Name()}}, kInputTimeout);
    // EXPECT, not ASSERT: a failed input is recorded and the test goes on. arguments[1] is the
    // xdotool subcommand.
    EXPECT_TRUE(result.status.Clean()) << "xdotool " << arguments[1] << ": " << result.status.Describe();
}

// No --sync on the moves: it waits for the pointer to move, forever when it
// is already there; the X server applies the move before the click anyway.
void PlayerSession::Click(int x, int y) const {
    Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
}

void PlayerSession::DoubleClick(int x, int y) const {
    // Both clicks land at one place, 60 ms apart.
    Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "--repeat", "2", "--delay",
             "60", "1"});
}

void PlayerSession::MoveMouse(int x, int y) const {
    Xdotool({"mousemove", std::to_string(x), std::to_string(y)});
}

// --clearmodifiers releases any held modifiers around the keystroke, so they cannot change the key
// sent.
void PlayerSession::Key(const std::string& keys) const { Xdotool({"key", "--clearmodifiers", keys}); }

// Types with 15 ms between characters.
void PlayerSession::Type(const std::string& text) const { Xdotool({"type", "--delay", "15", text}); }

bool PlayerSession::WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) const {
    return m_watch && m_watch->WaitUntil(done, timeout);
}

bool PlayerSession::WaitForLog(const std::string& text, size_t count, std::chrono::milliseconds timeout) const {
    // Needs at least `count` occurrences in the whole log, so count 2 waits for a second line when
    // one is already there.
    return WaitUntil([&] { return LogCount(text) >= count; }, timeout);
}

std::string PlayerSession::SaveScreenshot(const std::string& name) const {
    const std::string path = m_folder + "/" + name + ".png";
    // Empty when there is no display or the screenshot could not be saved.
    return m_display && m_display->SaveScreenshot(path) ? path : std::string();
}

void PlayerSession::KeepArtefacts() const {
    // Kept under the build folder, which outlives the session folder the destructor removes. Files
    // from an earlier run of the same test are cleared first.
    const fs::path keep = fs::path(OSTREL_E2E_BUILD_DIR) / "artefacts" / CurrentTestName();
    std::error_code ignored;
    fs::remove_all(keep, ignored);
    fs::create_directories(keep, ignored);
    if (m_display && m_display->Ready())
        m_display->SaveScreenshot((keep / "screen.png").string());
    for (const char* name : {"logfile.txt", "player.stderr", "player.stdout"})
        fs::copy_file(fs::path(m_folder) / name, keep / name, fs::copy_options::overwrite_existing, ignored);
    std::cerr << "e2e: kept the screen, log and stderr in " << keep.string() << "\n";
}

}  // namespace ostrel::e2e
