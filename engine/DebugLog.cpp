#include "engine/DebugLog.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr const char* kLogPath = "./logfile.txt";
constexpr int kLineBufferSize = 2048;

// The open log file and the identity of the file it was opened on. Guarded by
// g_logMutex; the descriptor is -1 while no file is open.
std::mutex g_logMutex;
int g_logFd = -1;
dev_t g_logDev = 0;
ino_t g_logIno = 0;
bool g_runStarted = false;

// Opens the existing log file, never creating it. Only the first open of a run
// empties the file; a file the user made anew while the program runs is
// appended to. O_NONBLOCK keeps a FIFO of that name from blocking the caller.
// Only a regular file with one name is taken, and never through a symbolic
// link: a log name linked to another file the user can write would have that
// file emptied and filled with the trace. Nor is another user's file taken,
// however open its mode: in a shared folder someone else's "logfile.txt"
// would collect this user's card paths. The log then stays off; the program
// never makes the file itself, so it cannot start one of its own either. So
// the file is opened without truncating, checked, and only then emptied.
void OpenLogLocked() {
    const int fd = ::open(kLogPath, O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_uid != ::geteuid() ||
        (!g_runStarted && ::ftruncate(fd, 0) != 0)) {
        ::close(fd);
        return;
    }
    g_logFd = fd;
    g_logDev = st.st_dev;
    g_logIno = st.st_ino;
    g_runStarted = true;
}

void CloseLogLocked() {
    if (g_logFd >= 0)
        ::close(g_logFd);
    g_logFd = -1;
}

void WriteAllLocked(const char* text, size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(g_logFd, text, length);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        text += written;
        length -= static_cast<size_t>(written);
    }
}

}  // namespace

int Porting_Printf(const char* format, ...) {
    // The existence test gates every line, so removing the file switches
    // logging off at once and costs nothing else. It looks at the name itself:
    // a link put in the file's place is a different file, and is refused.
    struct stat pathStat {};
    if (format == nullptr || ::lstat(kLogPath, &pathStat) != 0)
        return 0;

    char line[kLineBufferSize];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (length < 0 || length >= kLineBufferSize)
        return 0;

    std::lock_guard lock(g_logMutex);
    // A file removed and made again is a different file: follow the path,
    // rather than writing on into the removed one.
    if (g_logFd >= 0 && (pathStat.st_dev != g_logDev || pathStat.st_ino != g_logIno))
        CloseLogLocked();
    if (g_logFd < 0)
        OpenLogLocked();
    if (g_logFd < 0)
        return 0;
    // One write per line, straight to the file: nothing waits in a buffer, so
    // a crash keeps every line before it.
    WriteAllLocked(line, static_cast<size_t>(length));
    return 0;
}

int Porting_Snprintf(char* destination, int size, const char* format, ...) {
    if (destination == nullptr || size <= 0)
        return 0;
    if (format == nullptr) {
        destination[0] = '\0';
        return 0;
    }
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(destination, static_cast<size_t>(size), format, args);
    va_end(args);
    if (length < 0 || length >= size)
        destination[0] = '\0';
    return 0;
}

void Porting_ResetLogForTesting() {
    std::lock_guard lock(g_logMutex);
    CloseLogLocked();
    g_runStarted = false;
}
