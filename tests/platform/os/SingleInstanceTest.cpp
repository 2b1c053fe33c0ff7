// Two real processes: this test binary and single_instance_probe, started
// beside it, share a private runtime folder.

#include "platform/os/SingleInstance.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/Files.h"

// environ is passed to posix_spawn so the probe sees the XDG_RUNTIME_DIR this fixture sets.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using ostrel::os::RuntimeDir;
using ostrel::os::SingleInstance;

// Upper bound in milliseconds for each poll in Readable, so a request that never arrives fails the
// test instead of hanging it.
constexpr int kWatchdogMs = 10000;
const char* const kName = "Tamrik_Player_China";

// Each test gets an empty folder named by process id and set as XDG_RUNTIME_DIR; TearDown restores
// the old value or unsets it, so later tests see the environment they had.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("ostrel-instance-" + std::to_string(getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        // Owner-only matters here: an open (0755) runtime folder is refused, as RuntimeFolderTest
        // shows.
        fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::replace);
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        m_oldRuntime = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("XDG_RUNTIME_DIR", m_dir.c_str(), 1);
    }
    void TearDown() override {
        if (m_oldRuntime)
            setenv("XDG_RUNTIME_DIR", m_oldRuntime->c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        fs::remove_all(m_dir);
    }

    // Runs the probe and returns its exit code (-1 when it did not exit normally).
    static int RunProbe(const char* mode, const char* name = kName) {
        const pid_t pid = Spawn(mode, nullptr, name);
        return WaitFor(pid);
    }
    static pid_t Spawn(const char* mode, posix_spawn_file_actions_t* actions, const char* name = kName) {
        // The probe is looked up beside the test binary, so both must be built into the same
        // folder.
        const std::string probe = ostrel::os::ExecutableDir() + "/single_instance_probe";
        // argv is the probe path, then name and mode, matching the probe's argc == 3 check;
        // posix_spawn takes non-const strings, hence the casts.
        std::vector<char*> argv{const_cast<char*>(probe.c_str()), const_cast<char*>(name), const_cast<char*>(mode),
                                nullptr};
        pid_t pid = -1;
        if (posix_spawn(&pid, probe.c_str(), actions, nullptr, argv.data(), environ) != 0)
            return -1;
        return pid;
    }
    static int WaitFor(pid_t pid) {
        int status = 0;
        // A failed spawn (pid -1), a failed wait and a death by signal all give -1, which no exit
        // status can equal.
        if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }
    static bool Readable(int fd) {
        pollfd p{fd, POLLIN, 0};
        // True only when data arrives within kWatchdogMs; a timeout (0) or an error (-1) gives
        // false.
        return poll(&p, 1, kWatchdogMs) == 1;
    }

    fs::path m_dir;
    std::optional<std::string> m_oldRuntime;
};

// The probe exits 0 only when its own TryLock failed and its request reached the listener; two
// probes run back to back are counted together by one TakeRequests call.
TEST_F(SingleInstanceTest, TheSecondStartFindsTheLockAndAsksTheFirstToComeToTheFront) {
    SingleInstance first(kName);
    ASSERT_TRUE(first.TryLock());
    const int fd = first.Listen();
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(fs::exists(m_dir / "Tamrik_Player_China.lock"));

    EXPECT_EQ(RunProbe("second"), 0);
    // TakeRequests never blocks, so the socket must be readable before the count is taken.
    ASSERT_TRUE(Readable(fd));
    EXPECT_EQ(first.TakeRequests(), 1);
    EXPECT_EQ(first.TakeRequests(), 0) << "nothing waits any more, and taking never blocks";

    EXPECT_EQ(RunProbe("second"), 0);
    EXPECT_EQ(RunProbe("second"), 0);
    ASSERT_TRUE(Readable(fd));
    EXPECT_EQ(first.TakeRequests(), 2);
}

TEST_F(SingleInstanceTest, AFirstInstanceStillStartingIsNotAskedAndTheSecondStillEnds) {
    SingleInstance first(kName);
    ASSERT_TRUE(first.TryLock());
    // The probe's TryLock fails on the held lock, but AskFirstToActivate fails too because first
    // never called Listen.
    EXPECT_EQ(RunProbe("second"), 3) << "the lock is held, but nobody listens yet";
}

// The holder keeps the lock while its stdin stays open; reading "locked" from its stdout proves
// the lock is taken before late tries.
TEST_F(SingleInstanceTest, ALockHeldByALiveProcessBlocksUntilItEnds) {
    int toChild[2];
    int fromChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(fromChild), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    // The child must not inherit the write end of its own stdin pipe, or closing toChild[1] here
    // would never give it end of file.
    posix_spawn_file_actions_addclose(&actions, toChild[1]);
    posix_spawn_file_actions_addclose(&actions, fromChild[0]);
    const pid_t holder = Spawn("hold", &actions);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes the ends it gave away, so only the parent holds toChild[1].
    close(toChild[0]);
    close(fromChild[1]);
    ASSERT_GT(holder, 0);
    ASSERT_TRUE(Readable(fromChild[0]));
    char line[16] = {};
    // One byte is kept free so line stays a terminated string for EXPECT_STREQ.
    ASSERT_GT(read(fromChild[0], line, sizeof line - 1), 0);
    EXPECT_STREQ(line, "locked\n");

    SingleInstance late(kName);
    EXPECT_FALSE(late.TryLock());

    // End of file on stdin makes the holder delete its instance and exit 0, after which the lock
    // is free.
    close(toChild[1]);
    EXPECT_EQ(WaitFor(holder), 0);
    close(fromChild[0]);
    EXPECT_TRUE(late.TryLock());
}

TEST_F(SingleInstanceTest, AnInstanceThatDiedLeavesNothingThatBlocksTheNextStart) {
    // In crash mode the probe takes the lock, listens and calls _exit, so no destructor removes
    // its socket file.
    ASSERT_EQ(RunProbe("crash"), 0);
    ASSERT_TRUE(fs::exists(m_dir / "Tamrik_Player_China.socket")) << "the dead instance left its socket";

    SingleInstance next(kName);
    // The dead process no longer holds the lock, so TryLock succeeds although its socket file is
    // still there.
    ASSERT_TRUE(next.TryLock());
    const int fd = next.Listen();
    ASSERT_GE(fd, 0) << "the stale socket is replaced";
    EXPECT_EQ(RunProbe("second"), 0);
    ASSERT_TRUE(Readable(fd));
    EXPECT_EQ(next.TakeRequests(), 1);
}

TEST_F(SingleInstanceTest, ALockFileThatCannotBeMadeCountsAsASecondStart) {
    // A folder where the lock file belongs makes creating it fail; TryLock must refuse and write
    // exactly one stderr line that mentions the lock.
    fs::create_directory(m_dir / "Tamrik_Player_China.lock");
    SingleInstance blocked(kName);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(blocked.TryLock());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("lock"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(blocked.Listen(), -1) << "without the lock nobody listens";
}

// Leaving the scope destroys first, which must remove its socket file, so a later ask finds
// nobody.
TEST_F(SingleInstanceTest, TheSocketGoesWithTheFirstInstance) {
    {
        SingleInstance first(kName);
        ASSERT_TRUE(first.TryLock());
        ASSERT_GE(first.Listen(), 0);
    }
    EXPECT_FALSE(fs::exists(m_dir / "Tamrik_Player_China.socket"));
    EXPECT_FALSE(SingleInstance::AskFirstToActivate(kName));
}

TEST_F(SingleInstanceTest, ARuntimeFolderTooLongForASocketStillLetsTheSecondStartReachTheFirst) {
    // A 120-character folder name pushes the socket path past the roughly 108 bytes a Unix socket
    // address holds, while the lock file can still be made there.
    const fs::path deep = m_dir / std::string(120, 'r');
    fs::create_directory(deep);
    fs::permissions(deep, fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);
    // Its own name: the fallback folder under /tmp is shared with every other run.
    const std::string name = std::string(kName) + "-" + std::to_string(getpid());

    SingleInstance first(name);
    ASSERT_TRUE(first.TryLock());
    EXPECT_TRUE(fs::exists(deep / (name + ".lock"))) << "the lock stays in the runtime folder";
    const int fd = first.Listen();
    ASSERT_GE(fd, 0) << "the socket falls back to the private folder under /tmp";
    // The fallback folder is /tmp/ostrel- followed by the effective user id.
    const fs::path fallbackSocket = "/tmp/ostrel-" + std::to_string(geteuid()) + "/" + name + ".socket";
    EXPECT_TRUE(fs::exists(fallbackSocket));

    // The probe inherits the long XDG_RUNTIME_DIR through environ and must arrive at the same
    // fallback socket for this name.
    EXPECT_EQ(RunProbe("second", name.c_str()), 0);
    ASSERT_TRUE(Readable(fd));
    EXPECT_EQ(first.TakeRequests(), 1);
}

TEST_F(SingleInstanceTest, TheRuntimeFolderIsPrivate) {
    EXPECT_EQ(RuntimeDir(), m_dir.string());

    // A relative or missing $XDG_RUNTIME_DIR falls back to a 0700 folder of our own.
    setenv("XDG_RUNTIME_DIR", "relative/dir", 1);
    const std::string fallback = "/tmp/ostrel-" + std::to_string(geteuid());
    EXPECT_EQ(RuntimeDir(), fallback);
    struct stat info {};
    ASSERT_EQ(lstat(fallback.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // No group or other permission bits may be set on the fallback folder.
    EXPECT_EQ(info.st_mode & 077, 0u);
}

// Folders another local user could have put in place of ours. Without a
// private folder no lock is taken, and the start is told why, so it can go
// on without the guarantee; $XDG_RUNTIME_DIR is held to the same test and
// left for the fallback folder when it fails it.
class RuntimeFolderTest : public SingleInstanceTest {
protected:
    void SetUp() override {
        SingleInstanceTest::SetUp();
        // The fallback parent is moved into the test folder, so each case can build what sits at
        // the fallback name without touching /tmp.
        ostrel::os::SetFallbackParentForTesting(m_dir.string());
        m_fallback = m_dir / ("ostrel-" + std::to_string(geteuid()));
        m_other = m_dir / "elsewhere";
        fs::create_directory(m_other);
        fs::permissions(m_other, fs::perms::owner_all, fs::perm_options::replace);
    }
    void TearDown() override {
        // Reset before the base TearDown, so later tests in this process do not see the test
        // parent.
        ostrel::os::SetFallbackParentForTesting({});
        SingleInstanceTest::TearDown();
    }
    // Puts `kind` at `path`: "missing", "private", "open" (0755), "foreign"
    // (another user's 0700 folder), "link" (to a private folder) or "file".
    void Make(const fs::path& path, const std::string& kind) const {
        if (kind == "missing")
            return;
        if (kind == "link") {
            fs::create_directory_symlink(m_other, path);
            return;
        }
        if (kind == "file") {
            fs::create_directory(path.parent_path());
            ASSERT_EQ(0, ::close(::open(path.c_str(), O_CREAT | O_WRONLY, 0600)));
            return;
        }
        fs::create_directory(path);
        fs::permissions(path, kind == "open" ? fs::perms(0755) : fs::perms::owner_all, fs::perm_options::replace);
        if (kind == "foreign") {
            // Giving a folder to another uid needs root, which is why the cases with "foreign" are
            // skipped otherwise.
            ASSERT_EQ(0, ::chown(path.c_str(), kOtherUser, kOtherUser));
        }
    }
    static constexpr uid_t kOtherUser = 4242;
    fs::path m_fallback;
    fs::path m_other;
};

// Each row gives what sits at the runtime and fallback folders and where the lock must end up: a
// runtime folder that fails the check passes over to the fallback, and a fallback that fails
// leaves no lock.
TEST_F(RuntimeFolderTest, OnlyAPrivateFolderOfOursHoldsTheLock) {
    const struct {
        const char* runtime;   // $XDG_RUNTIME_DIR: "unset" or a kind for Make
        const char* fallback;  // what is at the fallback folder's name
        const char* lockedIn;  // "runtime", "fallback" or "" (no lock at all)
    } cases[] = {
        {"unset", "missing", "fallback"},
        {"unset", "private", "fallback"},
        {"unset", "foreign", ""},
        {"unset", "open", ""},
        {"unset", "link", ""},
        {"unset", "file", ""},
        {"private", "foreign", "runtime"},
        {"foreign", "missing", "fallback"},
        {"open", "missing", "fallback"},
        {"link", "missing", "fallback"},
        {"file", "missing", "fallback"},
        {"open", "foreign", ""},
    };
    for (const auto& c : cases) {
        const std::string trace = std::string("runtime ") + c.runtime + ", fallback " + c.fallback;
        SCOPED_TRACE(trace);
        if ((std::string(c.runtime) == "foreign" || std::string(c.fallback) == "foreign") && geteuid() != 0) {
            std::printf("skipped (%s): only root can give a folder to another user\n", trace.c_str());
            continue;
        }
        const fs::path runtime = m_dir / "runtime";
        // Both folders are cleared each round so no case sees what the previous one built.
        fs::remove_all(runtime);
        fs::remove_all(m_fallback);
        ASSERT_NO_FATAL_FAILURE(Make(runtime, c.runtime));
        ASSERT_NO_FATAL_FAILURE(Make(m_fallback, c.fallback));
        if (std::string(c.runtime) == "unset")
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

        SingleInstance instance(kName);
        testing::internal::CaptureStderr();
        const bool locked = instance.TryLock();
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string where = c.lockedIn;
        EXPECT_EQ(!where.empty(), locked);
        if (where.empty()) {
            // The reason must name the fallback folder, the last place tried, and the same text
            // must have gone to stderr.
            EXPECT_NE(instance.NoLockReason().find(m_fallback.string()), std::string::npos)
                << instance.NoLockReason();
            EXPECT_NE(said.find(instance.NoLockReason()), std::string::npos) << said;
            EXPECT_EQ(instance.Listen(), -1);
            // For a "link" fallback, nothing may be created in the folder m_other that the link
            // points to.
            EXPECT_FALSE(fs::exists(m_other / (std::string(kName) + ".lock"))) << "nothing made through a link";
        } else {
            EXPECT_TRUE(instance.NoLockReason().empty());
            EXPECT_TRUE(fs::exists((where == "runtime" ? runtime : m_fallback) / (std::string(kName) + ".lock")));
        }
        // Only a fallback folder the code made itself can be checked for exactly 0700.
        if (std::string(c.fallback) == "missing" && where == "fallback") {
            struct stat info {};
            ASSERT_EQ(lstat(m_fallback.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0700u) << "the fallback folder is made private";
        }
    }
}

}  // namespace
