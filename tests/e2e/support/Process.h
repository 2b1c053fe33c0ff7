#pragma once

// Child processes for the end-to-end tests: the player, Xvfb and the command
// line tools that drive and watch them (xdotool, import). Test thread only.

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ostrel::e2e {

// Environment changes for a child: a value sets the variable, nullopt removes it.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

// How a child ended.
struct ExitStatus {
    bool exited = false;  // ended by exit(); otherwise killed by `signal`
    int code = 0;
    int signal = 0;
    bool Clean() const { return exited && code == 0; }
    std::string Describe() const;
};

// A started child. Destroying a running one kills it (SIGKILL) and reaps it.
class ChildProcess {
public:
    struct Options {
        std::vector<std::string> argv;  // argv[0] is looked up in PATH when it has no '/'
        EnvChanges env;
        std::string workingDirectory;  // empty: the test's own
        std::string stdoutPath;        // empty: /dev/null
        std::string stderrPath;        // empty: /dev/null
        bool stdoutToPipe = false;     // read it with ReadStdoutLine
    };

    explicit ChildProcess(const Options& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    // One line of the child's stdout (pipe mode), or nullopt at its end or
    // when `timeout` passes first.
    std::optional<std::string> ReadStdoutLine(std::chrono::milliseconds timeout);
    // All of stdout up to its end, or what came before `timeout`.
    std::string ReadStdoutToEnd(std::chrono::milliseconds timeout);
    // Waits up to `timeout` for the child to end and reaps it.
    std::optional<ExitStatus> WaitForExit(std::chrono::milliseconds timeout);
    // Still running (not yet ended)? Does not reap.
    bool Running() const;
    void Signal(int signal);

private:
    using Clock = std::chrono::steady_clock;
    // Reads what the pipe holds into m_pending; false at its end or at the deadline.
    bool FillStdout(Clock::time_point deadline);

    pid_t m_pid = -1;
    int m_pidfd = -1;
    int m_stdout = -1;
    std::string m_pending;
    std::optional<ExitStatus> m_status;
};

// Runs a command to its end (at most `timeout`, then kills it) and returns its
// status and stdout.
struct CommandResult {
    ExitStatus status;
    std::string out;
    bool timedOut = false;
};
CommandResult RunCommand(const std::vector<std::string>& argv, const EnvChanges& env = {},
                         std::chrono::milliseconds timeout = std::chrono::seconds(20));

}  // namespace ostrel::e2e
