/*
 * Starts child processes with fork and exec. Each child gets the parent's environment with changes
 * applied, redirected stdio, and an optional stdout pipe. Pipe output collects in m_pending, and
 * ReadStdoutLine or ReadStdoutToEnd consume it. Exit is detected by polling a pidfd and reaped
 * with waitpid. The status is cached in m_status, so later waits, Running and Signal see a reaped
 * child as ended. RunCommand puts these pieces together: it starts the child, reads stdout to its
 * end, then waits for the rest of the same deadline.
 */
#include "tests/e2e/support/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

extern char** environ;

namespace ostrel::e2e {
namespace {

// Builds a sorted NAME=VALUE list. For example, changes {DISPLAY: ":12", HOME: nullopt} override
// DISPLAY and drop HOME. Entries without '=' are skipped.
std::vector<std::string> ChildEnvironment(const EnvChanges& changes) {
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const size_t eq = entry.find('=');
        if (eq != std::string::npos)
            vars[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [name, value] : changes) {
        if (value)
            vars[name] = *value;
        else
            vars.erase(name);
    }
    std::vector<std::string> out;
    for (const auto& [name, value] : vars)
        out.push_back(name + "=" + value);
    return out;
}

// The pointers point into `strings`, so that vector must outlive the result. The trailing nullptr
// ends the array, as exec requires.
std::vector<char*> CStrings(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// In the child between fork and exec: only async-signal-safe calls.
void RedirectOrDie(const char* path, int target) {
    // O_CLOEXEC closes only the original fd at exec. The dup2 copy on `target` stays open. Exit
    // code 127 reports a failed redirect.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::dup2(fd, target) < 0)
        ::_exit(127);
}

// A child that neither exited nor was killed gives exited false and signal 0.
ExitStatus FromWaitStatus(int status) {
    ExitStatus s;
    if (WIFEXITED(status)) {
        s.exited = true;
        s.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        s.signal = WTERMSIG(status);
    }
    return s;
}

// Clamped at 0, so poll returns at once after the deadline instead of getting a negative
// (infinite) timeout.
int RemainingMs(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

std::string ExitStatus::Describe() const {
    if (exited)
        return "exit code " + std::to_string(code);
    return "killed by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
}

ChildProcess::ChildProcess(const Options& options) {
    std::vector<std::string> argv = options.argv;
    std::vector<std::string> env = ChildEnvironment(options.env);
    std::vector<char*> cargv = CStrings(argv);
    std::vector<char*> cenv = CStrings(env);
    // Everything the child needs is built before fork, so the child does only system calls before
    // exec.
    const std::string out = options.stdoutPath.empty() ? "/dev/null" : options.stdoutPath;
    const std::string err = options.stderrPath.empty() ? "/dev/null" : options.stderrPath;

    int pipeFds[2] = {-1, -1};
    // If the pipe cannot be made, m_pid stays -1 and Started() is false.
    if (options.stdoutToPipe && ::pipe2(pipeFds, O_CLOEXEC) != 0)
        return;
    // The parent's pid is taken before fork for the getppid check in the child.
    const pid_t parent = ::getpid();
    m_pid = ::fork();
    if (m_pid == 0) {
        if (!options.workingDirectory.empty() && ::chdir(options.workingDirectory.c_str()) != 0)
            ::_exit(127);
        if (options.stdoutToPipe) {
            if (::dup2(pipeFds[1], STDOUT_FILENO) < 0)
                ::_exit(127);
        } else {
            RedirectOrDie(out.c_str(), STDOUT_FILENO);
        }
        RedirectOrDie(err.c_str(), STDERR_FILENO);
        const int in = ::open("/dev/null", O_RDONLY);
        if (in >= 0)
            ::dup2(in, STDIN_FILENO);
        // A new process group, so a kill reaches the player's helpers too;
        // and the child goes with the test, should the test be killed (a
        // CTest timeout) before it could end it.
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before PR_SET_PDEATHSIG took effect, the child has already been
        // reparented, so it exits instead of running unguarded.
        if (::getppid() != parent)
            ::_exit(127);
        // A name with '/' is run as given. Any other name is looked up in PATH by execvpe.
        if (std::strchr(cargv[0], '/') != nullptr)
            ::execve(cargv[0], cargv.data(), cenv.data());
        else
            ::execvpe(cargv[0], cargv.data(), cenv.data());
        ::_exit(127);
    }
    // The parent closes its copy of the write end, so reads see end-of-file once the child and its
    // descendants close theirs.
    if (options.stdoutToPipe) {
        ::close(pipeFds[1]);
        m_stdout = pipeFds[0];
    }
    // Without a pidfd, WaitForExit goes straight to a blocking waitpid.
    if (m_pid > 0)
        m_pidfd = static_cast<int>(::syscall(SYS_pidfd_open, m_pid, 0));
}

ChildProcess::~ChildProcess() {
    // Kills the process group made by setpgid, then the child itself, then reaps it, so no zombie
    // is left.
    if (m_pid > 0 && !m_status) {
        ::kill(-m_pid, SIGKILL);
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    if (m_pidfd >= 0)
        ::close(m_pidfd);
    if (m_stdout >= 0)
        ::close(m_stdout);
}

// Each call makes one read of up to 4096 bytes. At end-of-file or on a read error the fd is closed
// and set to -1, which ReadStdoutLine uses to tell the end from a timeout.
bool ChildProcess::FillStdout(Clock::time_point deadline) {
    if (m_stdout < 0)
        return false;
    pollfd p{m_stdout, POLLIN, 0};
    if (::poll(&p, 1, RemainingMs(deadline)) <= 0)
        return false;
    char buffer[4096];
    const ssize_t got = ::read(m_stdout, buffer, sizeof buffer);
    if (got <= 0) {
        ::close(m_stdout);
        m_stdout = -1;
        return false;
    }
    m_pending.append(buffer, static_cast<size_t>(got));
    return true;
}

std::optional<std::string> ChildProcess::ReadStdoutLine(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // For example, m_pending "12\nrest" returns "12" and keeps "rest".
        if (const size_t nl = m_pending.find('\n'); nl != std::string::npos) {
            std::string line = m_pending.substr(0, nl);
            m_pending.erase(0, nl + 1);
            return line;
        }
        if (!FillStdout(deadline))
            break;
    }
    // After the end, unterminated text left over is returned once as the last line, and later
    // calls give nullopt.
    if (m_stdout >= 0 || m_pending.empty())
        return std::nullopt;  // timed out, or nothing left after the end
    return std::exchange(m_pending, {});
}

std::string ChildProcess::ReadStdoutToEnd(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (FillStdout(deadline)) {
    }
    return std::exchange(m_pending, {});
}

std::optional<ExitStatus> ChildProcess::WaitForExit(std::chrono::milliseconds timeout) {
    if (m_status || m_pid <= 0)
        return m_status;
    // A pidfd becomes readable when the child exits, so the waitpid that follows does not block. A
    // timeout returns nullopt with nothing reaped.
    if (m_pidfd >= 0) {
        pollfd p{m_pidfd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0)
            return std::nullopt;
    }
    int status = 0;
    if (::waitpid(m_pid, &status, 0) != m_pid)
        return std::nullopt;
    m_status = FromWaitStatus(status);
    return m_status;
}

bool ChildProcess::Running() const {
    if (m_status || m_pid <= 0)
        return false;
    siginfo_t info{};
    info.si_pid = 0;
    // WNOWAIT leaves the child unreaped, so WaitForExit can still collect its status. si_pid stays
    // 0 while nothing has changed.
    if (::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return false;
    return info.si_pid == 0;
}

void ChildProcess::Signal(int signal) {
    // Signals only the child itself, not its process group.
    if (m_pid > 0 && !m_status)
        ::kill(m_pid, signal);
}

CommandResult RunCommand(const std::vector<std::string>& argv, const EnvChanges& env,
                         std::chrono::milliseconds timeout) {
    CommandResult result;
    ChildProcess::Options options;
    options.argv = argv;
    options.env = env;
    options.stdoutToPipe = true;
    ChildProcess child(options);
    // A child that did not start is reported like a shell's "not found": exited with code 127.
    if (!child.Started()) {
        result.status.exited = true;
        result.status.code = 127;
        return result;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Reading stdout and waiting for exit share one deadline, so the whole run takes at most
    // `timeout`.
    result.out = child.ReadStdoutToEnd(timeout);
    if (auto status = child.WaitForExit(std::chrono::milliseconds(RemainingMs(deadline)))) {
        result.status = *status;
    } else {
        // On a timeout the status says SIGKILL, because the child's destructor kills it when this
        // function returns.
        result.timedOut = true;
        result.status.signal = SIGKILL;
    }
    return result;
}

}  // namespace ostrel::e2e
