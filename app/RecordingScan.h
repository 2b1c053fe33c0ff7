#pragma once

#include <dirent.h>

#include <string>
#include <vector>

#include "app/RecordingEntry.h"

// The archive attribute of files on a filesystem that keeps one (vfat), read
// for the scan; tests replace it to stand in for a card.
class IArchiveAttribute {
public:
    virtual ~IArchiveAttribute() = default;
    // Whether files of the open folder carry DOS attributes at all.
    virtual bool FolderHasAttributes(int folderFd) = 0;
    // The archive bit of a regular file of that folder; true when it cannot
    // be read, as for a filesystem without attributes.
    virtual bool HasArchiveAttribute(int folderFd, const char* name) = 0;
};

// FAT_IOCTL_GET_ATTRIBUTES on vfat (and on exFAT where its driver answers it);
// every other filesystem keeps no attribute.
IArchiveAttribute& FilesystemArchiveAttribute();

// One entry of a folder listing, as the directory stream gives it.
struct FolderEntry {
    std::string name;
    unsigned char type;  // DT_* of the listing; DT_UNKNOWN where the filesystem does not say
};

// Reads a folder's entries; tests replace it to stand in for another
// filesystem's directory order.
class IFolderListing {
public:
    virtual ~IFolderListing() = default;
    // Every entry of the open stream, "." and ".." included, in directory order.
    virtual std::vector<FolderEntry> ReadEntries(DIR* folder) = 0;
};

// readdir(3) to the end of the stream.
IFolderListing& DirectoryFolderListing();

// Appends the recordings under `folder` and all its sub-folders to `records`:
// regular files (or links to them) whose names pass IsRecordingFileName and
// that carry the archive attribute where the filesystem keeps one. A folder's
// files come before its sub-folders, each in byte order of their names, so
// that one card gives one order whatever filesystem holds it. Links
// to folders are not followed, and no folder is searched twice (a bind mount
// looping back). A folder that cannot be opened, or whose path exceeds
// PATH_MAX, adds nothing. Nothing is opened but folders and, on vfat, the
// files whose attribute is read. Paths are joined with one '/', so a folder
// ending in '/' gives "//" joins. UI thread (blocking file-system calls).
void ScanRecordingFolder(const std::string& folder, std::vector<RecordingEntry>& records,
                         IArchiveAttribute& attributes = FilesystemArchiveAttribute(),
                         IFolderListing& listing = DirectoryFolderListing());
