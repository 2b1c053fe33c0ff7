/*
 * Checks WriteSnapshotFile, which writes a BMP file header and then the given DIB through a
 * temporary file renamed over the chosen name. CFailingFileSystem passes each call on to the
 * default snapshot file system. It records folder lookups and the temporary name, and fails one
 * chosen operation. Tests use it to show that a failure returns -1, logs the errno, removes the
 * temporary file and leaves an older file untouched. MakeDib builds test images with a header from
 * Dib.h and a byte pattern. Each case runs in its own directory with the log readable back.
 */
#include "engine/Snapshot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/media/Dib.h"
#include "tests/engine/media/LogDirTest.h"

namespace {

using ostrel::media::PackedDib32Size;
using ostrel::media::WriteDib32Header;

// The pixels after the 40-byte header hold i * 7 mod 256, so a memcmp catches any shifted or
// reordered copy.
std::vector<uint8_t> MakeDib(int width, int height) {
    std::vector<uint8_t> dib(PackedDib32Size(width, height));
    WriteDib32Header(dib.data(), width, height);
    for (size_t i = 40; i < dib.size(); ++i) {
        dib[i] = static_cast<uint8_t>(i * 7);
    }
    return dib;
}

// The real file system, with one operation made to fail on demand.
class CFailingFileSystem : public ISnapshotFileSystem {
public:
    // WriteAfterBytes lets bytesBeforeFailure bytes through and then fails with ENOSPC. Close
    // really closes before reporting EIO, so no descriptor is left open. Rename fails before
    // touching either name.
    enum class Fault { None, WriteAfterBytes, Sync, Close, Rename };
    Fault fault = Fault::None;
    size_t bytesBeforeFailure = 0;
    // Every IsDirectory and MakeDirectory argument, in call order.
    std::vector<std::string> folderLookups;
    std::string tempPath;

    bool IsDirectory(const std::string& path) override {
        folderLookups.push_back(path);
        return Real().IsDirectory(path);
    }
    bool MakeDirectory(const std::string& path) override {
        folderLookups.push_back(path);
        return Real().MakeDirectory(path);
    }
    int CreateTemp(const std::string& path, std::string* temp) override {
        const int fd = Real().CreateTemp(path, temp);
        // Kept so a failing case can check the temporary file is gone.
        tempPath = *temp;
        return fd;
    }
    ssize_t Write(int fd, const void* data, size_t size) override {
        if (fault == Fault::WriteAfterBytes) {
            // With a limit of 10, a first write of more bytes is cut to 10 (a short write), and
            // the next call fails; with 0 the first write fails at once.
            if (m_written >= bytesBeforeFailure) {
                errno = ENOSPC;
                return -1;
            }
            size = std::min(size, bytesBeforeFailure - m_written);  // a short write first
        }
        const ssize_t n = Real().Write(fd, data, size);
        // Only positive counts are added, so a -1 never wraps the unsigned total.
        m_written += n > 0 ? static_cast<size_t>(n) : 0;
        return n;
    }
    bool Sync(int fd) override {
        if (fault == Fault::Sync) {
            errno = EIO;
            return false;
        }
        return Real().Sync(fd);
    }
    bool Close(int fd) override {
        const bool ok = Real().Close(fd);
        if (fault == Fault::Close) {
            errno = EIO;
            return false;
        }
        return ok;
    }
    bool Rename(const std::string& from, const std::string& to) override {
        if (fault == Fault::Rename) {
            errno = EROFS;
            return false;
        }
        return Real().Rename(from, to);
    }
    void Remove(const std::string& path) override { Real().Remove(path); }

private:
    static ISnapshotFileSystem& Real() { return DefaultSnapshotFileSystem(); }
    size_t m_written = 0;
};

class SnapshotTest : public LogDirTest {};

TEST_F(SnapshotTest, WritesTheFileHeaderThenTheDibAndReplacesAnOlderFile) {
    std::ofstream("shot.bmp") << "an older, longer file that must be replaced entirely";
    const auto dib = MakeDib(640, 480);
    ASSERT_EQ(0, WriteSnapshotFile("shot.bmp", dib.data(), dib.size()));
    const std::string file = ReadFile(m_dir / "shot.bmp");
    // 1'228'800 is 640 × 480 × 4 pixel bytes, after 14 file-header and 40 info-header bytes; the
    // older, longer text would change this size had it survived.
    ASSERT_EQ(14u + 40u + 1'228'800u, file.size());
    EXPECT_EQ("BM", file.substr(0, 2));
    EXPECT_EQ(0, std::memcmp(file.data() + 14, dib.data(), dib.size()));
    // The directory also holds the log file, hence the minus one.
    EXPECT_EQ(1u, std::distance(std::filesystem::directory_iterator(m_dir), {}) - 1) << "no temporary file left";
}

mode_t ModeOf(const std::filesystem::path& path) {
    struct stat info {};
    // The mask keeps permission bits and drops the file type; a failed stat gives 0.
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A snapshot is a new file like any other: its mode follows the umask.
TEST_F(SnapshotTest, TheFileModeFollowsTheUmask) {
    const auto dib = MakeDib(2, 2);
    // umask(0) returns the caller's mask so it can be put back after the cases.
    const mode_t saved = ::umask(0);
    const struct {
        mode_t umask;
        mode_t mode;
    } cases[] = {{022, 0644}, {077, 0600}, {002, 0664}, {027, 0640}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.umask);
        ::umask(c.umask);
        ASSERT_EQ(0, WriteSnapshotFile("shot.bmp", dib.data(), dib.size()));
        EXPECT_EQ(c.mode, ModeOf(m_dir / "shot.bmp"));
    }
    ::umask(saved);
}

// A chosen name may be as long as the file system allows: the temporary file
// needs no room after it.
TEST_F(SnapshotTest, NamesUpToTheLongestAFolderTakesAreSaved) {
    const auto dib = MakeDib(2, 2);
    const struct {
        size_t length;
        bool saved;
    } cases[] = {{248, true}, {249, true}, {254, true}, {255, true}, {256, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        EnableLog();
        Porting_ResetLogForTesting();
        const std::string name = std::string(c.length - 4, 'n') + ".bmp";
        EXPECT_EQ(c.saved ? 0 : -1, WriteSnapshotFile(name.c_str(), dib.data(), dib.size()));
        std::error_code tooLong;
        // The error_code overload keeps exists from throwing on a name that is too long.
        EXPECT_EQ(c.saved, std::filesystem::exists(m_dir / name, tooLong));
        EXPECT_EQ(c.saved ? "" : "Failed to snapshot(" + std::to_string(ENAMETOOLONG) + ")!!!", Log());
        // A saved case leaves the log and the snapshot; a failed one leaves only the log.
        EXPECT_EQ(c.saved ? 2 : 1, std::distance(std::filesystem::directory_iterator(m_dir), {}))
            << "the log, the snapshot and no temporary file";
        // Removed so the next case counts from the log alone.
        if (c.saved)
            std::filesystem::remove(m_dir / name);
    }
}

TEST_F(SnapshotTest, CreatesAMissingFolderOneLevelDeepOnly) {
    const auto dib = MakeDib(2, 2);
    ASSERT_EQ(0, WriteSnapshotFile((m_dir / "new/shot.bmp").c_str(), dib.data(), dib.size()));
    EXPECT_TRUE(std::filesystem::exists(m_dir / "new/shot.bmp"));
    EXPECT_EQ("", Log());

    // Two missing levels fail with their own log line and create no folder at all.
    EXPECT_EQ(-1, WriteSnapshotFile((m_dir / "a/b/shot.bmp").c_str(), dib.data(), dib.size()));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "a"));
    EXPECT_EQ("Failed to create snapshot directory\r\n", Log());
}

TEST_F(SnapshotTest, OnlyAPathWithAFolderPartLooksForItsFolder) {
    const auto dib = MakeDib(2, 2);
    const struct {
        const char* path;
        std::vector<std::string> lookups;
    } cases[] = {
        {"plain.bmp", {}},
        {"/plain-in-root.bmp", {}},  // root exists; no folder to make
        {"sub/x.bmp", {"sub", "sub"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CFailingFileSystem fs;
        // Lookups happen before the rename, so failing it still records them while nothing is
        // written to the root.
        fs.fault = CFailingFileSystem::Fault::Rename;  // keep the root clean
        WriteSnapshotFile(c.path, dib.data(), dib.size(), fs);
        // Only "sub/x.bmp" looks up its folder, twice through the recording methods; a bare name
        // and a file in the root look up nothing.
        EXPECT_EQ(c.lookups, fs.folderLookups);
    }
}

// Disk full, card pulled: the snapshot reports failure, leaves no partial
// file, and an older file of the same name survives untouched.
TEST_F(SnapshotTest, AFailedWriteReturnsFailureAndLeavesNothingBehind) {
    const auto dib = MakeDib(64, 48);
    const struct {
        CFailingFileSystem::Fault fault;
        size_t bytes;
        int error;
    } cases[] = {
        {CFailingFileSystem::Fault::WriteAfterBytes, 0, ENOSPC},
        {CFailingFileSystem::Fault::WriteAfterBytes, 10, ENOSPC},     // inside the file header
        {CFailingFileSystem::Fault::WriteAfterBytes, 5000, ENOSPC},   // inside the pixels
        {CFailingFileSystem::Fault::Sync, 0, EIO},
        {CFailingFileSystem::Fault::Close, 0, EIO},
        {CFailingFileSystem::Fault::Rename, 0, EROFS},
    };
    for (const auto& c : cases) {
        // Gives each case its own trace number, e.g. WriteAfterBytes with 5000 gives 105000.
        SCOPED_TRACE(static_cast<int>(c.fault) * 100000 + static_cast<int>(c.bytes));
        // Rewritten each round so every case checks that a fresh older file survives.
        std::ofstream("shot.bmp", std::ios::trunc) << "older";
        Porting_ResetLogForTesting();
        CFailingFileSystem fs;
        fs.fault = c.fault;
        fs.bytesBeforeFailure = c.bytes;
        EXPECT_EQ(-1, WriteSnapshotFile("shot.bmp", dib.data(), dib.size(), fs));
        // Shows a temporary file existed before the fault, even when only the rename fails.
        EXPECT_FALSE(fs.tempPath.empty());
        EXPECT_FALSE(std::filesystem::exists(fs.tempPath)) << "partial file removed";
        EXPECT_EQ("older", ReadFile(m_dir / "shot.bmp"));
        EXPECT_EQ("Failed to snapshot(" + std::to_string(c.error) + ")!!!", Log());
    }
}

TEST_F(SnapshotTest, AFolderInTheWayOrAShortImageIsNotWritten) {
    const auto dib = MakeDib(2, 2);
    // A folder with the target's name makes the write fail with EISDIR and is left standing.
    std::filesystem::create_directory(m_dir / "shot.bmp");
    EXPECT_EQ(-1, WriteSnapshotFile("shot.bmp", dib.data(), dib.size()));
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "shot.bmp"));
    EXPECT_EQ("Failed to snapshot(" + std::to_string(EISDIR) + ")!!!", Log());
    EXPECT_EQ(1u, std::distance(std::filesystem::directory_iterator(m_dir), {}) - 1) << "no temporary file left";
    // 39 bytes is one short of the 40-byte header.
    EXPECT_EQ(-1, WriteSnapshotFile("short.bmp", dib.data(), 39)) << "not a DIB";
    EXPECT_EQ(-1, WriteSnapshotFile(nullptr, dib.data(), dib.size()));
}

}  // namespace
