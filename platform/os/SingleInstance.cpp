#include "platform/os/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace ostrel::os {
namespace {

constexpr mode_t kPrivateFolderMode = 0700;
constexpr mode_t kPrivateFileMode = 0600;
constexpr int kListenBacklog = 8;

std::string& FallbackParent() {
    static std::string parent = "/tmp";
    return parent;
}

// Empty when `path` is a folder we may keep private files in: a real folder
// (not a link to one), ours, and closed to everyone else; else what it is.
std::string FolderProblem(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0)
        return path + ": " + std::strerror(errno);
    if (S_ISLNK(info.st_mode))
        return path + " is a symbolic link";
    if (!S_ISDIR(info.st_mode))
        return path + " is not a folder";
    if (info.st_uid != geteuid())
        return path + " belongs to user " + std::to_string(info.st_uid);
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return path + " is open to other users";
    return {};
}

// "/tmp/ostrel-<uid>", made 0700 when missing; empty when it is not a plain
// folder of ours closed to others, with the reason in *why.
std::string PrivateTmpDir(std::string* why = nullptr) {
    const std::string dir = FallbackParent() + "/ostrel-" + std::to_string(geteuid());
    if (mkdir(dir.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST) {
        if (why != nullptr)
            *why = dir + ": " + std::strerror(errno);
        return {};
    }
    std::string problem = FolderProblem(dir);
    if (problem.empty())
        return dir;
    if (why != nullptr)
        *why = std::move(problem);
    return {};
}

// $XDG_RUNTIME_DIR when it is private, else the folder under /tmp; empty with
// the reasons in *why when neither is.
std::string FindRuntimeDir(std::string* why) {
    std::string runtimeProblem;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/') {
        runtimeProblem = FolderProblem(runtime);
        if (runtimeProblem.empty())
            return runtime;
    }
    std::string tmpProblem;
    std::string dir = PrivateTmpDir(&tmpProblem);
    if (dir.empty() && why != nullptr)
        *why = runtimeProblem.empty() ? tmpProblem : runtimeProblem + "; " + tmpProblem;
    return dir;
}

bool FitsSocketAddress(const std::string& path) { return path.size() < sizeof(sockaddr_un::sun_path); }

// A socket's path must fit its address: under a runtime folder too long for
// that, the socket lives in the private folder under /tmp, where every start
// looks for it alike, so a later start can still reach the first.
std::string SocketPathFor(const std::string& name) {
    const std::string file = "/" + name + ".socket";
    if (const std::string dir = RuntimeDir(); !dir.empty() && FitsSocketAddress(dir + file))
        return dir + file;
    if (const std::string dir = PrivateTmpDir(); !dir.empty() && FitsSocketAddress(dir + file))
        return dir + file;
    return {};
}

// The socket address of `path`; false when the path does not fit.
bool MakeAddress(const std::string& path, sockaddr_un& address) {
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

void CloseFd(int& fd) {
    if (fd >= 0)
        close(fd);
    fd = -1;
}

}  // namespace

std::string RuntimeDir() { return FindRuntimeDir(nullptr); }

void SetFallbackParentForTesting(std::string parent) {
    FallbackParent() = parent.empty() ? std::string("/tmp") : std::move(parent);
}

SingleInstance::SingleInstance(std::string name) : m_name(std::move(name)) {}

SingleInstance::~SingleInstance() {
    if (m_listenFd >= 0)
        unlink(m_socketPath.c_str());
    CloseFd(m_listenFd);
    // The lock file stays: removing it could let a third start lock a fresh
    // file while a second still holds the old one.
    CloseFd(m_lockFd);
}

bool SingleInstance::TryLock() {
    if (m_lockFd >= 0)
        return true;
    m_noLockReason.clear();
    std::string why;
    const std::string dir = FindRuntimeDir(&why);
    if (dir.empty()) {
        m_noLockReason = "no private runtime folder: " + why;
        std::fprintf(stderr, "ostrel: %s\n", m_noLockReason.c_str());
        return false;
    }
    const std::string path = dir + "/" + m_name + ".lock";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, kPrivateFileMode);
    if (fd < 0) {
        std::fprintf(stderr, "ostrel: cannot open the lock file %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK)
            std::fprintf(stderr, "ostrel: cannot lock %s: %s\n", path.c_str(), std::strerror(errno));
        close(fd);
        return false;
    }
    m_lockFd = fd;
    return true;
}

int SingleInstance::Listen() {
    if (m_lockFd < 0)
        return -1;
    if (m_listenFd >= 0)
        return m_listenFd;
    m_socketPath = SocketPathFor(m_name);
    sockaddr_un address{};
    if (!MakeAddress(m_socketPath, address)) {
        std::fprintf(stderr, "ostrel: no usable socket path for other starts to reach this one\n");
        return -1;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    // We hold the lock, so whatever socket is there was left by an instance
    // that died without cleaning up.
    unlink(m_socketPath.c_str());
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, kListenBacklog) != 0) {
        std::fprintf(stderr, "ostrel: cannot listen on %s: %s\n", m_socketPath.c_str(), std::strerror(errno));
        close(fd);
        return -1;
    }
    m_listenFd = fd;
    return fd;
}

int SingleInstance::TakeRequests() {
    int requests = 0;
    while (m_listenFd >= 0) {
        const int peer = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (peer < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            break;
        }
        ucred credentials{};
        socklen_t size = sizeof credentials;
        if (getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == geteuid())
            ++requests;
        close(peer);
    }
    return requests;
}

bool SingleInstance::AskFirstToActivate(const std::string& name) {
    sockaddr_un address{};
    if (!MakeAddress(SocketPathFor(name), address))
        return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    int result = 0;
    do {
        result = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    close(fd);
    return result == 0;
}

}  // namespace ostrel::os
