/*
 * Writes a BMP snapshot through an ISnapshotFileSystem: WriteSnapshotFile builds the 14-byte file
 * header from the packed DIB and creates the path's folder (one level) when missing. It then opens
 * a hidden temporary file beside the target, writes the header and then the DIB, syncs, closes and
 * renames the file over the target. Any failure once the temporary exists removes it and logs the
 * first errno. CPosixSnapshotFileSystem maps each operation to one POSIX call, and
 * DefaultSnapshotFileSystem returns one static instance of it.
 */
#include "engine/Snapshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <utility>

#include "engine/DebugLog.h"
#include "platform/media/Dib.h"

namespace {

constexpr mode_t kFolderMode = 0755;
// As for any new file: the kernel takes the user's umask (and the folder's
// default ACL) off this.
constexpr mode_t kNewFileMode = 0666;
constexpr int kTempNameTries = 100;
constexpr int kTempSuffixLength = 8;

// A short, hidden name in path's folder: the chosen name may already be as
// long as a name can be, so nothing is appended to it.
std::string TempNameBeside(const std::string& path) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // thread_local gives each thread its own generator, so concurrent snapshots never share its
    // state.
    thread_local std::mt19937 random{std::random_device{}()};
    // sizeof counts the terminating NUL, so the 63-byte array yields indexes 0 to 61, one for each
    // of the 62 letters.
    std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
    const size_t slash = path.rfind('/');
    // A path with no slash gives a bare name, which lies in the working folder just as the target
    // does.
    std::string name = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    name += ".snapshot-";
    for (int i = 0; i < kTempSuffixLength; ++i)
        name += kLetters[pick(random)];
    return name;
}

class CPosixSnapshotFileSystem final : public ISnapshotFileSystem {
public:
    bool IsDirectory(const std::string& path) override {
        struct stat st{};
        return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    bool MakeDirectory(const std::string& path) override { return ::mkdir(path.c_str(), kFolderMode) == 0; }
    int CreateTemp(const std::string& path, std::string* tempPath) override {
        for (int i = 0; i < kTempNameTries; ++i) {
            std::string name = TempNameBeside(path);
            // O_EXCL makes a taken name fail with EEXIST instead of being reused, and the loop
            // answers that with a fresh name.
            const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kNewFileMode);
            if (fd >= 0) {
                *tempPath = std::move(name);
                return fd;
            }
            // Other errors, such as a missing folder or no permission, would recur under any name,
            // so the loop stops at once.
            if (errno != EEXIST)
                return -1;
        }
        return -1;
    }
    ssize_t Write(int fd, const void* data, size_t size) override { return ::write(fd, data, size); }
    bool Sync(int fd) override { return ::fsync(fd) == 0; }
    bool Close(int fd) override { return ::close(fd) == 0; }
    bool Rename(const std::string& from, const std::string& to) override {
        return ::rename(from.c_str(), to.c_str()) == 0;
    }
    void Remove(const std::string& path) override { ::unlink(path.c_str()); }
};

bool WriteAll(ISnapshotFileSystem& fs, int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = fs.Write(fd, data, size);
        // An interrupted write is simply retried. A short one moves on: writing 100 bytes that
        // returns 60 leaves 40 for the next pass.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                // A write that makes no progress sets EIO, so the caller logs a real error number
                // and not a stale errno.
                errno = EIO;
            }
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

ISnapshotFileSystem& DefaultSnapshotFileSystem() {
    static CPosixSnapshotFileSystem fileSystem;
    return fileSystem;
}

int WriteSnapshotFile(const char* path, const uint8_t* dib, size_t dibSize, ISnapshotFileSystem& fs) {
    std::array<uint8_t, ostrel::media::kBmpFileHeaderSize> header{};
    if (path == nullptr || path[0] == '\0' || !ostrel::media::MakeBmpFileHeader(dib, dibSize, &header)) {
        return -1;
    }
    const std::string target(path);
    // The folder part is everything before the last '/'; a path whose only
    // separator is the leading one lies in the root, which always exists.
    const size_t slash = target.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        const std::string folder = target.substr(0, slash);
        if (!fs.IsDirectory(folder) && !fs.MakeDirectory(folder)) {
            Porting_Printf("Failed to create snapshot directory\r\n");
            return -1;
        }
    }
    std::string temp;
    const int fd = fs.CreateTemp(target, &temp);
    if (fd < 0) {
        Porting_Printf("Failed to snapshot(%d)!!!", errno);
        return -1;
    }
    // Short-circuiting stops at the first failing step, and errno is saved before Close can
    // overwrite it.
    bool ok = WriteAll(fs, fd, header.data(), header.size()) && WriteAll(fs, fd, dib, dibSize) && fs.Sync(fd);
    int error = ok ? 0 : errno;
    // The descriptor is closed on every path, but a close failure counts only when nothing failed
    // earlier.
    if (!fs.Close(fd) && ok) {
        ok = false;
        error = errno;
    }
    // The temporary lies in the target's folder, so the rename replaces the target in one step.
    if (ok && !fs.Rename(temp, target)) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        fs.Remove(temp);
        Porting_Printf("Failed to snapshot(%d)!!!", error);
        return -1;
    }
    return 0;
}
