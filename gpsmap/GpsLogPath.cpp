#include "gpsmap/GpsLogPath.h"

#include <sys/stat.h>

namespace {

constexpr char kLinuxSeparator = '/';
constexpr std::string_view kVideoFolder = "VIDEO";
constexpr std::string_view kPictureFolder = "PICTURE";
constexpr std::string_view kGpsFolder = "GPS_LOG";
constexpr std::string_view kBackFolder = "VIDEO_B";
constexpr std::string_view kRearFolder = "VIDEO_R";
// "VIDEO_B"/"VIDEO_R" become "VIDEO_F" by their seventh character.
constexpr size_t kCameraLetter = 6;
constexpr char kFrontCamera = 'F';
constexpr std::string_view kLogExtension = "log";
constexpr std::string_view kIndexExtension = "index";
// A name like "x.ts" has its dot third from the end; "x.mov" and "x.jpg" do not.
constexpr size_t kShortExtensionDotFromEnd = 3;
// Longer recording paths are not real file names; refusing them keeps the work bounded.
constexpr size_t kMaxRecordingPathBytes = 4096;

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The stem of a path before its two- or three-letter extension, dot kept.
bool CutExtension(std::string& path) {
    if (path.size() < kShortExtensionDotFromEnd)
        return false;
    const bool shortExtension = path[path.size() - kShortExtensionDotFromEnd] == '.';
    path.resize(path.size() - (shortExtension ? 2 : 3));
    return true;
}

int Fail(std::string& logPath, std::string& indexPath) {
    logPath.clear();
    indexPath.clear();
    return -1;
}

}  // namespace

int FormGpsLogPaths(std::string_view recordingPath, char separator,
                    const GpsDirectoryProbe& isDirectory, std::string& logPath,
                    std::string& indexPath) {
    if (recordingPath.size() > kMaxRecordingPathBytes ||
        recordingPath.find('\0') != std::string_view::npos)
        return Fail(logPath, indexPath);
    std::string log(recordingPath);

    size_t folder = log.find(kVideoFolder);
    if (folder == std::string::npos)
        folder = log.find(kPictureFolder);
    if (folder != std::string::npos) {
        log.resize(folder);
        log += kGpsFolder;
        if (isDirectory && isDirectory(log)) {
            // Camera folders between the recorder folder and the file are dropped.
            const size_t lastSeparator = recordingPath.rfind(separator);
            if (lastSeparator == std::string_view::npos)
                return Fail(logPath, indexPath);
            log += recordingPath.substr(lastSeparator);
        } else {
            log = recordingPath;
            size_t camera = log.find(kBackFolder);
            if (camera == std::string::npos)
                camera = log.find(kRearFolder);
            if (camera != std::string::npos)
                log[camera + kCameraLetter] = kFrontCamera;
        }
    }

    if (!CutExtension(log))
        return Fail(logPath, indexPath);
    std::string index = log;
    log += kLogExtension;
    index += kIndexExtension;
    if (log.size() >= kGpsPathCapacity || index.size() >= kGpsPathCapacity)
        return Fail(logPath, indexPath);

    logPath = std::move(log);
    indexPath = std::move(index);
    return 0;
}

int GetGpsLogPath(const std::string* recordingPath, std::string* logPath, std::string* indexPath) {
    if (recordingPath == nullptr || logPath == nullptr || indexPath == nullptr)
        return -1;
    return FormGpsLogPaths(*recordingPath, kLinuxSeparator, IsDirectory, *logPath, *indexPath);
}
