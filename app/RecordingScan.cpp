#include "app/RecordingScan.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>

#include "app/RecordingNames.h"

namespace {

// Filesystem magic numbers of statfs.
constexpr long kMsdosSuperMagic = 0x4d44;
constexpr long kExfatSuperMagic = 0x2011BAB0;

class FilesystemAttributes final : public IArchiveAttribute {
public:
    bool FolderHasAttributes(int folderFd) override {
        struct statfs info {};
        if (::fstatfs(folderFd, &info) != 0)
            return false;
        const long type = static_cast<long>(info.f_type);
        return type == kMsdosSuperMagic || type == kExfatSuperMagic;
    }

    bool HasArchiveAttribute(int folderFd, const char* name) override {
        // O_NONBLOCK: should the file have turned into a FIFO since it was
        // listed, the open must not wait for a writer.
        const int fd = ::openat(folderFd, name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0)
            return true;
        uint32_t attributes = 0;
        struct stat info {};
        const bool read = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                          ::ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &attributes) == 0;
        ::close(fd);
        return !read || (attributes & ATTR_ARCH) != 0;
    }
};

struct CloseFolder {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using FolderStream = std::unique_ptr<DIR, CloseFolder>;

class RecordingScanner {
public:
    RecordingScanner(std::vector<RecordingEntry>& records, IArchiveAttribute& attributes)
        : m_records(records), m_attributes(attributes) {}

    // `followLink`: the chosen folder may itself be reached through a link;
    // its sub-folders may not.
    void ScanFolder(const std::string& folder, bool followLink) {
        if (folder.size() >= PATH_MAX)
            return;
        const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
        const int fd = ::open(folder.c_str(), flags);
        if (fd < 0)
            return;
        FolderStream stream(::fdopendir(fd));
        if (stream == nullptr) {
            ::close(fd);
            return;
        }
        struct stat self {};
        if (::fstat(fd, &self) != 0 || !m_searched.emplace(self.st_dev, self.st_ino).second)
            return;
        const bool keepsAttributes = m_attributes.FolderHasAttributes(fd);

        std::vector<std::string> subfolders;
        while (const dirent* entry = ::readdir(stream.get())) {
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            switch (EntryKind(fd, *entry)) {
            case Kind::Folder:
                subfolders.emplace_back(name);
                break;
            case Kind::File:
                if (IsRecordingFileName(name))
                    AddFile(fd, folder, entry->d_name, entry->d_type, keepsAttributes);
                break;
            case Kind::Other:
                break;
            }
        }
        // Only one folder is open at a time, however deep the tree.
        stream.reset();
        for (const std::string& name : subfolders)
            ScanFolder(folder + '/' + name, false);
    }

private:
    enum class Kind { Folder, File, Other };

    // Links count as what they point to, but a link to a folder is never
    // searched: Other.
    static Kind EntryKind(int folderFd, const dirent& entry) {
        switch (entry.d_type) {
        case DT_DIR:
            return Kind::Folder;
        case DT_REG:
        case DT_LNK:
            return Kind::File;
        case DT_UNKNOWN: {
            struct stat info {};
            if (::fstatat(folderFd, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                return Kind::Other;
            if (S_ISDIR(info.st_mode))
                return Kind::Folder;
            // AddFile looks again, through a link.
            return S_ISREG(info.st_mode) || S_ISLNK(info.st_mode) ? Kind::File : Kind::Other;
        }
        default:
            return Kind::Other;
        }
    }

    void AddFile(int folderFd, const std::string& folder, const char* name, unsigned char type,
                 bool keepsAttributes) {
        // A listed regular file is taken as it is; a link is followed, and
        // only a link to a regular file passes: FIFOs, sockets, devices and
        // links to folders are never taken.
        struct stat info {};
        if (type != DT_REG && (::fstatat(folderFd, name, &info, 0) != 0 || !S_ISREG(info.st_mode)))
            return;
        if (keepsAttributes && !m_attributes.HasArchiveAttribute(folderFd, name))
            return;
        std::string path;
        path.reserve(folder.size() + 1 + std::char_traits<char>::length(name));
        path.append(folder).append(1, '/').append(name);
        m_records.push_back(RecordingEntry{name, std::move(path), FILETIME{}});
    }

    std::vector<RecordingEntry>& m_records;
    IArchiveAttribute& m_attributes;
    std::set<std::pair<dev_t, ino_t>> m_searched;
};

}  // namespace

IArchiveAttribute& FilesystemArchiveAttribute() {
    static FilesystemAttributes attributes;
    return attributes;
}

void ScanRecordingFolder(const std::string& folder, std::vector<RecordingEntry>& records,
                         IArchiveAttribute& attributes) {
    RecordingScanner(records, attributes).ScanFolder(folder, true);
}
