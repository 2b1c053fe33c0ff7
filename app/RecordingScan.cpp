#include "app/RecordingScan.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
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

class DirectoryListing final : public IFolderListing {
public:
    std::vector<FolderEntry> ReadEntries(DIR* folder) override {
        std::vector<FolderEntry> entries;
        while (const dirent* entry = ::readdir(folder))
            entries.push_back(FolderEntry{entry->d_name, entry->d_type});
        return entries;
    }
};

struct CloseFolder {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using FolderStream = std::unique_ptr<DIR, CloseFolder>;

class RecordingScanner {
public:
    RecordingScanner(std::vector<RecordingEntry>& records, IArchiveAttribute& attributes, IFolderListing& listing)
        : m_records(records), m_attributes(attributes), m_listing(listing) {}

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

        // Directory order differs between filesystems (hashed, by creation,
        // by free slot); name order is the same on every copy of a card.
        std::vector<FolderEntry> entries = m_listing.ReadEntries(stream.get());
        std::sort(entries.begin(), entries.end(),
                  [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
        std::vector<std::string> subfolders;
        for (const FolderEntry& entry : entries) {
            if (entry.name == "." || entry.name == "..")
                continue;
            switch (EntryKind(fd, entry)) {
            case Kind::Folder:
                subfolders.push_back(entry.name);
                break;
            case Kind::File:
                if (IsRecordingFileName(entry.name))
                    AddFile(fd, folder, entry.name, entry.type, keepsAttributes);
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
    static Kind EntryKind(int folderFd, const FolderEntry& entry) {
        switch (entry.type) {
        case DT_DIR:
            return Kind::Folder;
        case DT_REG:
        case DT_LNK:
            return Kind::File;
        case DT_UNKNOWN: {
            struct stat info {};
            if (::fstatat(folderFd, entry.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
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

    void AddFile(int folderFd, const std::string& folder, const std::string& name, unsigned char type,
                 bool keepsAttributes) {
        // A listed regular file is taken as it is; a link is followed, and
        // only a link to a regular file passes: FIFOs, sockets, devices and
        // links to folders are never taken.
        struct stat info {};
        if (type != DT_REG && (::fstatat(folderFd, name.c_str(), &info, 0) != 0 || !S_ISREG(info.st_mode)))
            return;
        if (keepsAttributes && !m_attributes.HasArchiveAttribute(folderFd, name.c_str()))
            return;
        std::string path;
        path.reserve(folder.size() + 1 + name.size());
        path.append(folder).append(1, '/').append(name);
        m_records.push_back(RecordingEntry{name, std::move(path), FILETIME{}});
    }

    std::vector<RecordingEntry>& m_records;
    IArchiveAttribute& m_attributes;
    IFolderListing& m_listing;
    std::set<std::pair<dev_t, ino_t>> m_searched;
};

}  // namespace

IArchiveAttribute& FilesystemArchiveAttribute() {
    static FilesystemAttributes attributes;
    return attributes;
}

IFolderListing& DirectoryFolderListing() {
    static DirectoryListing listing;
    return listing;
}

void ScanRecordingFolder(const std::string& folder, std::vector<RecordingEntry>& records,
                         IArchiveAttribute& attributes, IFolderListing& listing) {
    RecordingScanner(records, attributes, listing).ScanFolder(folder, true);
}
