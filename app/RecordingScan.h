#pragma once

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

// Appends the recordings under `folder` and all its sub-folders to `records`:
// regular files (or links to them) whose names pass IsRecordingFileName and
// that carry the archive attribute where the filesystem keeps one. A folder's
// files come before its sub-folders; within a folder, directory order. Links
// to folders are not followed, and no folder is searched twice (a bind mount
// looping back). A folder that cannot be opened, or whose path exceeds
// PATH_MAX, adds nothing. Nothing is opened but folders and, on vfat, the
// files whose attribute is read. Paths are joined with one '/', so a folder
// ending in '/' gives "//" joins. UI thread (blocking file-system calls).
void ScanRecordingFolder(const std::string& folder, std::vector<RecordingEntry>& records,
                         IArchiveAttribute& attributes = FilesystemArchiveAttribute());
