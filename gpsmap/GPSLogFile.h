#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// The open GPS companion files of the current recording: the log (a file
// descriptor, read by byte range) and its index (a binary stdio stream).
// Both start closed and are closed together. Owned by the player window;
// UI thread only.
struct GPSLogFile {
    static constexpr int kClosed = -1;

    int log = kClosed;
    std::FILE* index = nullptr;

    GPSLogFile() = default;
    ~GPSLogFile() { Close(); }
    GPSLogFile(const GPSLogFile&) = delete;
    GPSLogFile& operator=(const GPSLogFile&) = delete;

    // Each opens one file of the pair for reading, closing what that member
    // held before. Only regular files are taken: a device or pipe on the card
    // could block or never end. False, the member closed, on failure.
    bool OpenLog(const std::string& path);
    bool OpenIndex(const std::string& path);

    // Closes whichever file is open; closing a closed pair does nothing.
    void Close();
};

// Index layout: a u32 step interval in milliseconds at byte 0, then one u32
// log offset per step, all little-endian, running to the end of the file.
inline constexpr uint64_t kGpsIndexIntervalOffset = 0;
inline constexpr uint64_t kGpsIndexEntrySize = 4;

// Byte position in the index of the entry where step `step` begins.
constexpr uint64_t GpsIndexStepOffset(uint64_t step) {
    return kGpsIndexEntrySize + kGpsIndexEntrySize * step;
}

// Reads the little-endian u32 at `byteOffset` of the index. Only when all four
// bytes were read is `value` written and true returned. UI thread only.
bool ReadGpsIndexValue(const GPSLogFile& files, uint64_t byteOffset, uint32_t& value);

// The step interval in milliseconds; 0 when the index is closed or too short.
uint32_t ReadGpsStepInterval(const GPSLogFile& files);

// The log byte range of step `step` (from entry `step` to entry `step` + 1).
// Each bound stays 0 when its entry cannot be read whole, and both do for a
// negative step, so a step past the end comes back empty. UI thread only.
void ReadGpsStepRange(const GPSLogFile& files, int64_t step, uint32_t& start, uint32_t& end);
