#pragma once

// One run of the real player for an end-to-end test: a private X server, a
// private profile ($XDG_CONFIG_HOME/ostrel.ini naming the card's folder under
// [Save] Path), a private runtime folder (so its single-instance lock is its
// own), and a working folder holding the debug log (logfile.txt), which the
// player writes only because the session creates it. Input goes through
// xdotool; pixels are read from the X server. Test thread only.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/support/PrivateDisplay.h"
#include "tests/e2e/support/Process.h"
#include "tests/e2e/support/Wait.h"

namespace ostrel::e2e {

struct SessionOptions {
    // The card: copied into the session folder (as "card") and saved in the
    // profile as the recordings folder; empty: no profile. A copy at the same
    // place every time gives the same list order wherever the build lives, and
    // a test may change its card.
    std::string card;
    bool log = true;    // create logfile.txt, so the player writes its log
    int screenWidth = 1920;
    int screenHeight = 1080;
    // Records the files the player still has open at its very end (after
    // main and the static destructors), for FilesOpenAtExit.
    bool recordFilesAtExit = false;
};

class PlayerSession {
public:
    explicit PlayerSession(const SessionOptions& options);
    // Kills a player that still runs and removes the session's folder.
    ~PlayerSession();
    PlayerSession(const PlayerSession&) = delete;
    PlayerSession& operator=(const PlayerSession&) = delete;

    // False when the display or the folders could not be made; Error() says why.
    bool Ready() const { return m_ready; }
    const std::string& Error() const { return m_error; }
    PrivateDisplay& Screen() { return *m_display; }
    const std::string& Folder() const { return m_folder; }
    // The session's copy of the card (empty without one).
    const std::string& Card() const { return m_card; }

    // Saves `folder` in the profile as the recordings folder, in place of the card's copy.
    bool SaveFolderInProfile(const std::string& folder);
    // From the next launch on, the player runs through `launcher` (its path
    // goes after these arguments) with `env` added to its environment.
    void SetLauncher(std::vector<std::string> launcher, EnvChanges env);
    // Starts the player and waits until its window covers the screen.
    bool Start(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Starts one more player process in the same environment (a second instance).
    std::unique_ptr<ChildProcess> Launch(const std::string& name) const;
    ChildProcess& Player() { return *m_player; }
    bool PlayerRunning() const { return m_player && m_player->Running(); }
    std::optional<ExitStatus> WaitForExit(std::chrono::milliseconds timeout);

    // The player's window: its top-level as large as the screen, if it is shown.
    std::optional<TopLevel> PlayerWindow() const;
    // Targets of the player's open file descriptors (/proc/<pid>/fd).
    std::vector<std::string> OpenFiles() const;
    std::vector<std::string> OpenFilesUnder(const std::string& folder) const;
    // With recordFilesAtExit: what the player still had open when it ended;
    // nullopt when it did not get there (it was killed, or never ended).
    std::optional<std::vector<std::string>> FilesOpenAtExit() const;

    std::string Log() const;
    size_t LogCount(const std::string& text) const;
    bool LogHas(const std::string& text) const { return LogCount(text) > 0; }
    // The player's stderr so far.
    std::string Stderr() const;
    // A sanitizer report in the player's stderr, or empty.
    std::string SanitizerReport() const;

    void Click(int x, int y) const;
    void DoubleClick(int x, int y) const;
    void MoveMouse(int x, int y) const;
    void Key(const std::string& keys) const;
    void Type(const std::string& text) const;

    bool WaitUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
    bool WaitForLog(const std::string& text, size_t count = 1,
                    std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;

    // Saves a screenshot of the whole screen; returns its path (empty on failure).
    std::string SaveScreenshot(const std::string& name) const;
    // Keeps the screen, the log and the player's stdout and stderr under the
    // build's artefacts folder, named after the running test.
    void KeepArtefacts() const;

private:
    void Xdotool(std::vector<std::string> arguments) const;
    EnvChanges PlayerEnvironment() const;

    SessionOptions m_options;
    bool m_ready = false;
    std::string m_error;
    std::string m_folder;      // working folder: logfile.txt, player.stderr
    std::string m_card;
    std::unique_ptr<PrivateDisplay> m_display;
    std::unique_ptr<FolderWatch> m_watch;
    std::unique_ptr<ChildProcess> m_player;
    std::vector<std::string> m_launcher;
    EnvChanges m_launcherEnv;
};

// How often `part` occurs in `text`.
size_t CountOf(const std::string& text, const std::string& part);

// The player binary under test: $OSTREL_E2E_PLAYER when set (an
// AddressSanitizer build), else the one this build made.
std::string PlayerBinary();
// The sample card, made once by tools/make-sample-card.sh in the build tree.
// Empty when it cannot be made; `error` says why.
std::string SampleCard(std::string* error);

}  // namespace ostrel::e2e
