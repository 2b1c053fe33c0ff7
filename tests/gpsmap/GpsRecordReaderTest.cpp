#include "gpsmap/GpsRecordReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double kEpsilon = 1e-9;
const char* const kExampleRmc = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A";
constexpr double kExampleLon = 11.0 + 31.0 / 60.0;
constexpr double kExampleLat = 48.0 + 7.038 / 60.0;
constexpr double kExampleSpeed = 22.4 * 1.85;
constexpr double kExampleCourse = 84.4;

// A fix whose fields show whether a read wrote them.
GPSFix Marked() {
    GPSFix fix;
    fix.valid = 1;
    fix.lon = 1.0;
    fix.lat = 2.0;
    fix.speed = 3.0;
    fix.course = 4.0;
    return fix;
}

void ExpectUntouchedExceptValid(const GPSFix& fix) {
    EXPECT_EQ(fix.lon, 1.0);
    EXPECT_EQ(fix.lat, 2.0);
    EXPECT_EQ(fix.speed, 3.0);
    EXPECT_EQ(fix.course, 4.0);
}

// An in-memory log that records every read, so a test sees what the reader scanned.
struct MemoryLog {
    std::string bytes;
    uint64_t size = 0;  // the log size reported; defaults to the bytes held
    std::vector<uint64_t> reads;

    explicit MemoryLog(std::string content) : bytes(std::move(content)), size(bytes.size()) {}

    GpsLogReadAt Reader() {
        return [this](uint64_t offset, char* buffer, size_t length) -> int64_t {
            reads.push_back(offset);
            if (offset >= bytes.size())
                return 0;
            const size_t n = std::min<uint64_t>(length, bytes.size() - offset);
            std::memcpy(buffer, bytes.data() + offset, n);
            return static_cast<int64_t>(n);
        };
    }

    int Read(uint32_t start, uint32_t end, GPSFix& fix) { return ReadGPSRecordFrom(Reader(), size, start, end, fix); }
};

}  // namespace

TEST(RmcSentence, ExampleSentencesGiveTheirFixes) {
    struct Case {
        const char* sentence;
        uint8_t valid;
        double lon, lat, speed, course;
    };
    const Case cases[] = {
        {kExampleRmc, 1, kExampleLon, kExampleLat, kExampleSpeed, kExampleCourse},
        // South and west are negative.
        {"$GPRMC,123519,A,4807.038,S,01131.000,W,022.4,084.4,230394,003.1,W*6A", 1, -kExampleLon, -kExampleLat,
         kExampleSpeed, kExampleCourse},
        {"$GPRMC,1,A,3403.000,N,11815.000,W,1,1,", 1, -118.25, 34.05, 1.85, 1.0},  // near Los Angeles
        {"$GPRMC,1,A,3352.000,S,15112.000,E,1,1,", 1, 151.2, -(33.0 + 52.0 / 60.0), 1.85, 1.0},  // near Sydney
        {"$GPRMC,1,A,9000.0000,S,18000.0000,W,1,1,", 1, -180.0, -90.0, 1.85, 1.0},
        {"$GPRMC,1,A,9000.0001,S,01131.000,W,1,1,", 0, -kExampleLon, -(90.0 + 0.0001 / 60.0), 1.85, 1.0},
        {"$GPRMC,1,A,0000.0500,S,0000.0500,W,1,1,", 0, -0.05 / 60.0, -0.05 / 60.0, 1.85, 1.0},
        // Only "S" and "W" turn a position; anything else leaves it as it is.
        {"$GPRMC,1,A,4807.038,s,01131.000,w,1,1,", 1, kExampleLon, kExampleLat, 1.85, 1.0},
        {"$GPRMC,1,A,4807.038,,01131.000,,1,1,", 1, kExampleLon, kExampleLat, 1.85, 1.0},
        // Status "V" still counts when the position is there.
        {"$GNRMC,123519,V,3954.540,N,11623.820,E,,,230394,,,N", 1, 116.0 + 23.82 / 60.0, 39.0 + 54.54 / 60.0, 0.0,
         0.0},
        {"$GPRMC,1,A,11330.5000,N,11330.5000,E,0,0,", 0, 113.5083333333333, 113.5083333333333, 0.0, 0.0},
        // Empty position fields read as zero and make the fix invalid.
        {"$GPRMC,123519,V,,,,,,,230394,,,N*51", 0, 0.0, 0.0, 0.0, 0.0},
        {"$GPRMC,1,A,0000.0500,N,0000.0500,E,0,0,", 0, 0.05 / 60.0, 0.05 / 60.0, 0.0, 0.0},
        {"$GPRMC,1,A,9000.0000,N,18000.0000,E,+1,-1,", 1, 180.0, 90.0, 1.85, -1.0},
        {"$GPRMC,1,A,9000.0001,N,18000.0000,E,1,1,", 0, 180.0, 90.0 + 0.0001 / 60.0, 1.85, 1.0},
        // A field with a sign of its own is damaged, whatever the hemisphere.
        {"$GPRMC,1,A,-4807.038,N,01131.000,E,1,1,", 0, kExampleLon, -kExampleLat, 1.85, 1.0},
        {"$GPRMC,1,A,-4807.038,S,01131.000,E,1,1,", 0, kExampleLon, kExampleLat, 1.85, 1.0},
        // Speed is clamped to a sane range.
        {"$GPRMC,1,A,4807.038,N,01131.000,E,-5.0,1,", 1, kExampleLon, kExampleLat, 0.0, 1.0},
        {"$GPRMC,1,A,4807.038,N,01131.000,E,999999999,1,", 1, kExampleLon, kExampleLat, kGpsMaxSpeedKmh, 1.0},
        {"$GPRMC,1,A,4807.,N,.5,E,1.,.0,", 1, 0.5 / 60.0, 48.0 + 7.0 / 60.0, 1.85, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        GPSFix fix = Marked();
        ASSERT_TRUE(ParseRmcSentence(c.sentence, fix));
        EXPECT_EQ(fix.valid, c.valid);
        EXPECT_NEAR(fix.lon, c.lon, kEpsilon);
        EXPECT_NEAR(fix.lat, c.lat, kEpsilon);
        EXPECT_NEAR(fix.speed, c.speed, kEpsilon);
        EXPECT_NEAR(fix.course, c.course, kEpsilon);
    }
}

TEST(RmcSentence, CutOffOrMalformedSentencesLeaveTheFixUntouched) {
    const char* const sentences[] = {
        "$GPRMC,1,A,4807.038,N,01131.0",                   // five commas
        "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4",  // course not followed by a comma
        "$GPRMC",
        "",
        "$GPRMC,1,A,1e300,N,01131.000,E,1,1,",
        "$GPRMC,1,A,4807.038,N,inf,E,1,1,",
        "$GPRMC,1,A,4807.038,N,01131.000,E,nan,1,",
        "$GPRMC,1,A,4807.038,N,01131.000,E,1,NaN,",
        "$GPRMC,1,A,0x1p4,N,01131.000,E,1,1,",
        "$GPRMC,1,A,4807.038,N,0x10,E,1,1,",
        "$GPRMC,1,A,99999999999999999999999999999999999999,N,01131.000,E,1,1,",
        "$GPRMC,1,A,4807.0380000000000000001,N,01131.000,E,1,1,",
        "$GPRMC,1,A,4807,038,N,01131.000,E,1,1,",  // a decimal comma shifts the fields: "N" is no number
        "$GPRMC,1,A,48.07.038,N,01131.000,E,1,1,",
        "$GPRMC,1,A, 4807.038,N,01131.000,E,1,1,",
        "$GPRMC,1,A,4807.038 ,N,01131.000,E,1,1,",
        "$GPRMC,1,A,--4807.038,N,01131.000,E,1,1,",
        "$GPRMC,1,A,+-4807.038,N,01131.000,E,1,1,",
        "$GPRMC,1,A,.,N,01131.000,E,1,1,",
        "$GPRMC,1,A,-,N,01131.000,E,1,1,",
        "$GPRMC,1,A,4807.038,N,01131.000,E,022.4*6A,1,",
    };
    for (const char* sentence : sentences) {
        SCOPED_TRACE(sentence);
        GPSFix fix = Marked();
        EXPECT_FALSE(ParseRmcSentence(sentence, fix));
        EXPECT_EQ(fix.valid, 1) << "the parser leaves even the flag to its caller";
        ExpectUntouchedExceptValid(fix);
    }
}

TEST(RmcSentence, ResultsDoNotDependOnTheLocale) {
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    GPSFix reference;
    ASSERT_TRUE(ParseRmcSentence(kExampleRmc, reference));

    int switched = 0;
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "fr_FR"}) {
        if (std::setlocale(LC_ALL, name) == nullptr)
            continue;
        ++switched;
        SCOPED_TRACE(name);
        GPSFix fix;
        EXPECT_TRUE(ParseRmcSentence(kExampleRmc, fix));
        EXPECT_EQ(fix.valid, reference.valid);
        EXPECT_EQ(fix.lon, reference.lon);
        EXPECT_EQ(fix.lat, reference.lat);
        EXPECT_EQ(fix.speed, reference.speed);
        EXPECT_EQ(fix.course, reference.course);
        // A decimal comma is still no number, whatever the locale says.
        GPSFix marked = Marked();
        EXPECT_FALSE(ParseRmcSentence("$GPRMC,1,A,4807;038,N,01131.000,E,22,4,", marked));
    }
    std::setlocale(LC_ALL, saved.c_str());
    if (switched == 0)
        GTEST_SKIP() << "no German or French locale is installed";
}

TEST(GpsStep, FindsTheFirstRmcSentenceOfTheStep) {
    const std::string gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
    const std::string gsv = "$GPGSV,2,1,08,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45*75\r\n";
    const std::string gnrmc = "$GNRMC,123520,A,3954.540,N,11623.820,E,010.0,180.0,230394,,,A*6A\r\n";
    const std::string later = "$GPRMC,123521,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";

    MemoryLog log(gga + gsv + gnrmc + later);
    GPSFix fix = Marked();
    EXPECT_EQ(log.Read(0, static_cast<uint32_t>(log.bytes.size()), fix), 0);
    EXPECT_EQ(fix.valid, 1);
    EXPECT_NEAR(fix.lon, 116.0 + 23.82 / 60.0, kEpsilon);
    EXPECT_NEAR(fix.lat, 39.0 + 54.54 / 60.0, kEpsilon);
    EXPECT_NEAR(fix.speed, 18.5, kEpsilon);
    EXPECT_NEAR(fix.course, 180.0, kEpsilon);
    EXPECT_EQ(log.reads, (std::vector<uint64_t>{0, gga.size(), gga.size() + gsv.size()}));

    // A step of other sentences only: nothing, and the fields stay.
    fix = Marked();
    EXPECT_EQ(log.Read(0, static_cast<uint32_t>(gga.size() + gsv.size()), fix), 0);
    EXPECT_EQ(fix.valid, 0);
    ExpectUntouchedExceptValid(fix);

    // A sentence that begins before the end offset is read whole.
    fix = Marked();
    const uint32_t rmcStart = static_cast<uint32_t>(gga.size() + gsv.size());
    EXPECT_EQ(log.Read(rmcStart, rmcStart + 1, fix), 0);
    EXPECT_EQ(fix.valid, 1);
    EXPECT_NEAR(fix.course, 180.0, kEpsilon);
}

TEST(GpsStep, EmptyStepsAndTheLogsEndGiveNothing) {
    MemoryLog log(std::string(kExampleRmc) + "\r\n");
    const uint32_t size = static_cast<uint32_t>(log.bytes.size());
    struct Case {
        uint32_t start, end;
    };
    for (const Case& c : {Case{5, 5}, Case{6, 5}, Case{size, size + 100}, Case{size + 10, 0xFFFFFFFFu}}) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end);
        GPSFix fix = Marked();
        log.reads.clear();
        EXPECT_EQ(log.Read(c.start, c.end, fix), 0);
        EXPECT_EQ(fix.valid, 0);
        ExpectUntouchedExceptValid(fix);
        EXPECT_TRUE(log.reads.empty()) << "nothing is read for an empty step";
    }

    // A zero byte ends the text like the end of the log.
    MemoryLog zero(std::string("\0", 1) + kExampleRmc + "\r\n");
    GPSFix fix = Marked();
    EXPECT_EQ(zero.Read(0, static_cast<uint32_t>(zero.bytes.size()), fix), 0);
    EXPECT_EQ(fix.valid, 0);
}

TEST(GpsStep, LineFeedOnlyLogsAdvanceAWholeReadAtATime) {
    // Each 256-byte read counts as one line, so only a sentence at a read position is found.
    const std::string padding(kGpsReadChunk, 'x');
    MemoryLog aligned(padding + kExampleRmc + "\n" + padding);
    GPSFix fix = Marked();
    EXPECT_EQ(aligned.Read(0, static_cast<uint32_t>(aligned.bytes.size()), fix), 0);
    EXPECT_EQ(fix.valid, 1);
    EXPECT_EQ(aligned.reads, (std::vector<uint64_t>{0, kGpsReadChunk}));

    MemoryLog misaligned("$GPGGA,1\n" + std::string(kExampleRmc) + "\n" + padding);
    fix = Marked();
    EXPECT_EQ(misaligned.Read(0, static_cast<uint32_t>(misaligned.bytes.size()), fix), 0);
    EXPECT_EQ(fix.valid, 0);
}

TEST(GpsStep, AFailedReadReportsMinusOneAndNoFix) {
    GPSFix fix = Marked();
    const GpsLogReadAt failing = [](uint64_t, char*, size_t) -> int64_t { return -1; };
    EXPECT_EQ(ReadGPSRecordFrom(failing, 1000, 0, 100, fix), -1);
    EXPECT_EQ(fix.valid, 0);
    ExpectUntouchedExceptValid(fix);
}

TEST(GpsStep, ACorruptIndexCannotMakeAStepScanTheWholeLog) {
    // Given a large log without any RMC sentence and a step claiming all of it.
    std::string lines;
    while (lines.size() < 4 * kGpsMaxStepScanBytes)
        lines += "$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39\r\n";
    MemoryLog log(lines);
    GPSFix fix = Marked();
    EXPECT_EQ(log.Read(0, std::numeric_limits<uint32_t>::max(), fix), 0);
    EXPECT_EQ(fix.valid, 0);
    ASSERT_FALSE(log.reads.empty());
    EXPECT_LT(log.reads.back(), kGpsMaxStepScanBytes) << "the scan stops after a bounded number of bytes";

    // A line of line ends is the worst case: still bounded.
    std::string lineEnds;
    while (lineEnds.size() < 4 * kGpsMaxStepScanBytes)
        lineEnds += "\r\n";
    MemoryLog blank(lineEnds);
    EXPECT_EQ(blank.Read(0, std::numeric_limits<uint32_t>::max(), fix), 0);
    EXPECT_LE(blank.reads.size(), kGpsMaxStepScanBytes / 2);
}

TEST(GpsStep, PositionsNearTheTopOfTheRangeDoNotWrap) {
    // Given a (reported) 8 GiB log of text without line ends and a step at the 4 GiB mark.
    MemoryLog log("");
    log.size = uint64_t{8} << 30;
    const GpsLogReadAt text = [&log](uint64_t offset, char* buffer, size_t length) -> int64_t {
        log.reads.push_back(offset);
        std::memset(buffer, 'x', length);
        return static_cast<int64_t>(length);
    };
    GPSFix fix = Marked();
    const uint32_t start = std::numeric_limits<uint32_t>::max() - 100;
    EXPECT_EQ(ReadGPSRecordFrom(text, log.size, start, std::numeric_limits<uint32_t>::max(), fix), 0);
    EXPECT_EQ(fix.valid, 0);
    EXPECT_EQ(log.reads, std::vector<uint64_t>{start}) << "one read passes the end; nothing wraps back to 0";
}
