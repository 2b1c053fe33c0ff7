#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Bytes a formed GPS path may take, terminator included: the same bound as the
// narrow path through which the index is opened.
inline constexpr size_t kGpsPathCapacity = 256;

// Answers whether a path names an existing folder.
using GpsDirectoryProbe = std::function<bool(const std::string& path)>;

// Forms the GPS log and index paths of a recording. The recorder's folder is
// the folder nearest above the file whose name begins with "VIDEO" or
// "PICTURE" (case-sensitive; the file name itself never counts). It becomes
// the sibling "GPS_LOG" folder when that exists (the file name kept, camera
// folders dropped); otherwise a recorder folder of the back or rear camera
// ("VIDEO_B" or "VIDEO_R") becomes the front camera's ("VIDEO_F").
// Then the extension becomes "log" and "index". `separator` is the path
// separator. Returns 0 with both paths formed; -1, with both outputs
// emptied, when either path would not fit kGpsPathCapacity, or the recording
// path is too short to carry an extension, holds a zero byte or is longer
// than any real path. Any thread.
int FormGpsLogPaths(std::string_view recordingPath, char separator,
                    const GpsDirectoryProbe& isDirectory, std::string& logPath,
                    std::string& indexPath);

// FormGpsLogPaths with '/' and the real file system. Returns -1, writing
// nothing, when any argument is null. Any thread.
int GetGpsLogPath(const std::string* recordingPath, std::string* logPath, std::string* indexPath);
