#pragma once

// Writing a snapshot BMP: the 14-byte file header, then the packed DIB.
//
// The file is written under a short temporary name in the same folder (a
// chosen name may be as long as a name can be) and renamed over its final
// name only when every byte is on the disk; its mode follows the umask, as
// any new file's does. So a failed write (disk full, card pulled)
// leaves neither a partial file nor a damaged older one. Any thread.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The file operations a snapshot makes, so that tests can make them fail.
class ISnapshotFileSystem {
public:
    virtual ~ISnapshotFileSystem() = default;
    virtual bool IsDirectory(const std::string& path) = 0;
    // Creates one folder level; errno on failure.
    virtual bool MakeDirectory(const std::string& path) = 0;
    // A new file for writing in path's folder, under a name of its own that
    // goes into *tempPath. -1 and errno on failure.
    virtual int CreateTemp(const std::string& path, std::string* tempPath) = 0;
    virtual ssize_t Write(int fd, const void* data, size_t size) = 0;
    virtual bool Sync(int fd) = 0;
    virtual bool Close(int fd) = 0;
    virtual bool Rename(const std::string& from, const std::string& to) = 0;
    virtual void Remove(const std::string& path) = 0;
};

// The real file system.
ISnapshotFileSystem& DefaultSnapshotFileSystem();

// Writes the BMP for a packed DIB at path; 0 written, -1 not. Creates the
// path's folder when missing (one level). Logs "Failed to create snapshot
// directory\r\n" or "Failed to snapshot(%d)!!!" with the error number.
int WriteSnapshotFile(const char* path, const uint8_t* dib, size_t dibSize,
                      ISnapshotFileSystem& fileSystem = DefaultSnapshotFileSystem());
