#pragma once

#include <string>

#include "platform/ui/WinTypes.h"

// One recording found under the chosen folder: one row of the recordings list.
// Plain data; UI thread only (the window keeps them).
struct RecordingEntry {
    std::string strName;       // the file name without its folder: the row's text (UTF-8)
    std::string strPath;       // the searched folder, '/', then strName
    // Read by nothing, and left 0 by the scan: the folder listing does not
    // carry it, and a stat of every file would double the scan of a card.
    FILETIME ftLastWriteTime;
};
