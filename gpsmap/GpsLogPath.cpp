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

// The start of the recorder's folder: the folder nearest above the file whose
// name begins with "VIDEO" or "PICTURE"; npos when there is none. Nearest,
// because a mount point or a user's folder further up ("VIDEO_CARD",
// "VIDEOS") may carry the same letters; the file name itself never counts.
size_t RecorderFolderStart(std::string_view path, char separator) {
    size_t end = path.rfind(separator);
    while (end != std::string_view::npos && end > 0) {
        const size_t before = path.rfind(separator, end - 1);
        const size_t start = before == std::string_view::npos ? 0 : before + 1;
        const std::string_view name = path.substr(start, end - start);
        if (name.starts_with(kVideoFolder) || name.starts_with(kPictureFolder))
            return start;
        end = before;
    }
    return std::string_view::npos;
}

}  // namespace

int FormGpsLogPaths(std::string_view recordingPath, char separator,
                    const GpsDirectoryProbe& isDirectory, std::string& logPath,
                    std::string& indexPath) {
    if (recordingPath.size() > kMaxRecordingPathBytes ||
        recordingPath.find('\0') != std::string_view::npos)
        return Fail(logPath, indexPath);
    std::string log(recordingPath);

    const size_t folder = RecorderFolderStart(recordingPath, separator);
    if (folder != std::string::npos) {
        log.resize(folder);
        log += kGpsFolder;
        if (isDirectory && isDirectory(log)) {
            // Camera folders between the recorder folder and the file are
            // dropped. A folder was found, so the path has a separator.
            log += recordingPath.substr(recordingPath.rfind(separator));
        } else {
            // Only the recorder's own camera folders are renamed, never a
            // folder that merely begins with the same letters.
            log = recordingPath;
            const std::string_view rest = recordingPath.substr(folder);
            const std::string_view name = rest.substr(0, rest.find(separator));
            if (name == kBackFolder || name == kRearFolder)
                log[folder + kCameraLetter] = kFrontCamera;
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
