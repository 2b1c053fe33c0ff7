// Feeds arbitrary bytes to the GPS log reader, the RMC parser and the companion
// path logic, and checks the promises their callers rely on.
#include "gpsmap/GpsLogPath.h"
#include "gpsmap/GpsRecordReader.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

void CheckFix(const GPSFix& fix) {
    Check(fix.valid == 0 || fix.valid == 1);
    if (fix.valid) {
        Check(std::fabs(fix.lon) >= 0.001 && std::fabs(fix.lon) <= 180.0);
        Check(std::fabs(fix.lat) >= 0.001 && std::fabs(fix.lat) <= 90.0);
        Check(std::isfinite(fix.course));
        Check(fix.speed >= 0.0 && fix.speed <= kGpsMaxSpeedKmh);
    }
}

uint32_t TakeU32(const uint8_t* data) {
    return static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
           static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
}

// The log as a file, so the real descriptor-based reader runs too.
int MemoryFile(std::string_view bytes) {
    const int fd = ::memfd_create("gps-log", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0) {
            ::close(fd);
            return -1;
        }
        written += static_cast<size_t>(n);
    }
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    GPSFix fix;
    ParseRmcSentence(all, fix);
    CheckFix(fix);

    // Paths: both separators, with and without a GPS_LOG folder.
    std::string log;
    std::string index;
    for (char separator : {'/', '\\'}) {
        for (bool exists : {false, true}) {
            const int result = FormGpsLogPaths(all, separator, [exists](const std::string&) { return exists; }, log,
                                               index);
            Check(result == 0 || (result == -1 && log.empty() && index.empty()));
            Check(log.size() < kGpsPathCapacity && index.size() < kGpsPathCapacity);
        }
    }

    // A step: eight bytes of offsets (scaled into the log now and then), the rest is the log.
    if (size < 8)
        return 0;
    uint32_t start = TakeU32(data);
    uint32_t end = TakeU32(data + 4);
    const std::string_view bytes = all.substr(8);
    if (start & 1) {
        start %= static_cast<uint32_t>(bytes.size() + 1);
        end %= static_cast<uint32_t>(bytes.size() + 2);
    }
    const GpsLogReadAt readAt = [bytes](uint64_t offset, char* buffer, size_t length) -> int64_t {
        if (offset >= bytes.size())
            return 0;
        const size_t n = std::min<uint64_t>(length, bytes.size() - offset);
        std::memcpy(buffer, bytes.data() + offset, n);
        return static_cast<int64_t>(n);
    };
    GPSFix fromMemory;
    Check(ReadGPSRecordFrom(readAt, bytes.size(), start, end, fromMemory) == 0);
    CheckFix(fromMemory);

    GPSLogFile files;
    files.log = MemoryFile(bytes);
    if (files.log >= 0) {
        GPSFix fromFile;
        Check(ReadGPSRecord(files, start, end, fromFile) == 0);
        CheckFix(fromFile);
        Check(fromFile.valid == fromMemory.valid);
        if (fromFile.valid)
            Check(fromFile.lon == fromMemory.lon && fromFile.lat == fromMemory.lat);
    }
    return 0;
}
