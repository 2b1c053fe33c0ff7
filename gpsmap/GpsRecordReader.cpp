#include "gpsmap/GpsRecordReader.h"

#include "gpsmap/NmeaNumber.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace {

constexpr std::array<std::string_view, 3> kRmcPrefixes = {"$GPRMC", "$GNRMC", "$BDRMC"};
constexpr size_t kRmcPrefixLength = 6;
constexpr std::string_view kLineEnd = "\r\n";

constexpr size_t kLatitudeField = 3;
constexpr size_t kLatitudeHemisphereField = 4;
constexpr size_t kLongitudeField = 5;
constexpr size_t kLongitudeHemisphereField = 6;
constexpr std::string_view kSouth = "S";
constexpr std::string_view kWest = "W";
constexpr size_t kSpeedField = 7;
constexpr size_t kCourseField = 8;
// Every field used must be followed by a comma, so the last one used needs one more.
constexpr size_t kFieldCount = kCourseField + 1;

// The recorder's factor from knots to km/h (not 1.852).
constexpr double kKmhPerKnot = 1.85;
constexpr double kMinCoordinate = 0.001;
constexpr double kMaxLongitude = 180.0;
constexpr double kMaxLatitude = 90.0;
constexpr double kMinutesPerDegree = 60.0;
constexpr int kDegreeScale = 100;  // ddmm.mmmm: degrees times 100 plus minutes

// ddmm.mmmm to decimal degrees. The parser bounds the value, so the degrees fit an int.
double DegreesFromNmea(double value) {
    const int degrees = static_cast<int>(value / kDegreeScale);
    return (value - degrees * kDegreeScale) / kMinutesPerDegree + degrees;
}

bool IsRmcSentence(std::string_view text) {
    if (text.size() < kRmcPrefixLength)
        return false;
    const std::string_view head = text.substr(0, kRmcPrefixLength);
    return std::find(kRmcPrefixes.begin(), kRmcPrefixes.end(), head) != kRmcPrefixes.end();
}

// Reads until `size` bytes are in or the file ends; -1 on a read error.
int64_t ReadFully(int fd, uint64_t offset, char* buffer, size_t size) {
    size_t total = 0;
    while (total < size) {
        const ssize_t got = ::pread(fd, buffer + total, size - total, static_cast<off_t>(offset + total));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (got == 0)
            break;
        total += static_cast<size_t>(got);
    }
    return static_cast<int64_t>(total);
}

}  // namespace

bool ParseRmcSentence(std::string_view sentence, GPSFix& fix) {
    // fields[k] is the text after the k-th comma up to the next one; field 0,
    // the sentence name, is not needed.
    std::array<std::string_view, kFieldCount> fields{};
    size_t fieldStart = sentence.find(',');
    for (size_t k = 1; k < kFieldCount; ++k) {
        if (fieldStart == std::string_view::npos)
            return false;
        const size_t comma = sentence.find(',', fieldStart + 1);
        if (comma == std::string_view::npos)
            return false;
        fields[k] = sentence.substr(fieldStart + 1, comma - fieldStart - 1);
        fieldStart = comma;
    }

    double lonField = 0.0;
    double latField = 0.0;
    double knots = 0.0;
    double course = 0.0;
    if (!ParseNmeaNumber(fields[kLongitudeField], lonField) || !ParseNmeaNumber(fields[kLatitudeField], latField) ||
        !ParseNmeaNumber(fields[kSpeedField], knots) || !ParseNmeaNumber(fields[kCourseField], course))
        return false;

    // Signed positions: a western or southern fix mirrored into the other
    // hemisphere would land on the wrong continent (and be datum-shifted
    // there if that were China).
    const double lonSign = fields[kLongitudeHemisphereField] == kWest ? -1.0 : 1.0;
    const double latSign = fields[kLatitudeHemisphereField] == kSouth ? -1.0 : 1.0;
    const double lonDegrees = DegreesFromNmea(lonField);
    const double latDegrees = DegreesFromNmea(latField);
    fix.lon = lonSign * lonDegrees;
    fix.lat = latSign * latDegrees;
    fix.speed = std::clamp(knots * kKmhPerKnot, 0.0, kGpsMaxSpeedKmh);
    fix.course = course;
    // The fields hold magnitudes: a sign of their own is a damaged sentence.
    // A position within a metre or so of the equator or the prime meridian is
    // taken for the zeros of a receiver without a fix.
    fix.valid = lonDegrees >= kMinCoordinate && latDegrees >= kMinCoordinate && lonDegrees <= kMaxLongitude &&
                        latDegrees <= kMaxLatitude
                    ? 1
                    : 0;
    return true;
}

int ReadGPSRecordFrom(const GpsLogReadAt& readAt, uint64_t logSize, uint32_t start, uint32_t end,
                      GPSFix& fix) {
    fix.valid = 0;
    // The index is untrusted: nothing past the log's end, nor further than a bounded scan.
    const uint64_t stepEnd = std::min<uint64_t>(end, logSize);
    if (start >= stepEnd)
        return 0;
    const uint64_t scanEnd = start + kGpsMaxStepScanBytes;

    uint64_t pos = start;
    for (;;) {
        std::array<char, kGpsReadChunk + 1> buffer{};
        const int64_t got = readAt(pos, buffer.data(), kGpsReadChunk);
        if (got < 0)
            return -1;
        const size_t length = std::min(static_cast<size_t>(got), kGpsReadChunk);
        // The text ends at the first zero byte, as a line of the log cannot hold one.
        std::string_view text(buffer.data(), ::strnlen(buffer.data(), length));
        if (text.empty())
            return 0;
        const size_t lineEnd = text.find(kLineEnd);
        if (lineEnd != std::string_view::npos) {
            text = text.substr(0, lineEnd);
            pos += lineEnd + kLineEnd.size();
        } else {
            pos += text.size();
        }
        if (IsRmcSentence(text)) {
            ParseRmcSentence(text, fix);
            return 0;
        }
        if (pos >= stepEnd || pos >= scanEnd)
            return 0;
    }
}

int ReadGPSRecord(const GPSLogFile& files, uint32_t start, uint32_t end, GPSFix& fix) {
    fix.valid = 0;
    struct stat info {};
    if (files.log == GPSLogFile::kClosed || ::fstat(files.log, &info) != 0 || info.st_size < 0)
        return -1;
    const int fd = files.log;
    return ReadGPSRecordFrom(
        [fd](uint64_t offset, char* buffer, size_t size) { return ReadFully(fd, offset, buffer, size); },
        static_cast<uint64_t>(info.st_size), start, end, fix);
}
