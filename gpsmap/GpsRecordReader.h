#pragma once

#include "gpsmap/GPSLogFile.h"
#include "gpsmap/GpsTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

// Bytes read from the log at a time; a line is at most this long.
inline constexpr size_t kGpsReadChunk = 256;
// A step scans at most this far past its start. Real steps find their RMC
// sentence within a few hundred bytes; the bound keeps a corrupt index from
// turning one timer tick into a scan of the whole log.
inline constexpr uint64_t kGpsMaxStepScanBytes = 32 * 1024;
// Speeds are clamped to this range, in km/h.
inline constexpr double kGpsMaxSpeedKmh = 1000.0;

// Reads up to `size` bytes of a log at `offset` into `buffer`: the number read,
// 0 at the end of the log, -1 when the read fails.
using GpsLogReadAt = std::function<int64_t(uint64_t offset, char* buffer, size_t size)>;

// Parses one RMC sentence (one line, without its line end) into `fix`:
// longitude from field 5, latitude from field 3 (both ddmm.mmmm), negative
// when field 6 is "W" or field 4 is "S"; speed from field 7 (knots times
// 1.85), course from field 8. The status field is not read. The fields are
// parsed first and written only when the sentence holds all of them as
// numbers; otherwise false and `fix` is left untouched. On success
// `fix.valid` is 1 when both fields hold magnitudes in [0.001, 180]
// (longitude) and [0.001, 90] (latitude). Any thread.
bool ParseRmcSentence(std::string_view sentence, GPSFix& fix);

// Reads the step of the log from byte `start` up to byte `end` into `fix`:
// the first "$GPRMC", "$GNRMC" or "$BDRMC" line that begins inside the step
// (and below `logSize`) is parsed. `fix.valid` is 0 unless that line gives a
// valid fix; the other fields change only when a sentence parses. Returns 0,
// or -1 when a read fails. Any thread (the reader decides).
int ReadGPSRecordFrom(const GpsLogReadAt& readAt, uint64_t logSize, uint32_t start, uint32_t end,
                      GPSFix& fix);

// ReadGPSRecordFrom over the pair's log (the index is not used). A closed log
// counts as a failed read. UI thread only.
int ReadGPSRecord(const GPSLogFile& files, uint32_t start, uint32_t end, GPSFix& fix);
