#pragma once

#include <string>

#include "platform/ui/WinTypes.h"

// One recording found under the chosen folder: one row of the recordings list.
// Plain data; UI thread only (the window keeps them).
struct RecordingEntry {
    std::string strName;       // the file name without its folder: the row's text (UTF-8)
    std::string strPath;       // the searched folder, '/', then strName
    FILETIME ftLastWriteTime;  // the file's modification time; kept, read by nothing
};
