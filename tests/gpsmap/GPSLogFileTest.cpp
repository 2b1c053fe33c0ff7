/*
 * Tests GPSLogFile opening and closing and the index helpers against real files in a temporary
 * folder. The fixture makes a fresh folder per test, Write puts bytes into it and returns the
 * path, and Index encodes u32 values as the index stores them. As these tests use it, the index's
 * first value is the step interval in milliseconds, followed by step offsets into the log; step n
 * runs from offset n to offset n + 1.
 */
#include "gpsmap/GPSLogFile.h"
#include "gpsmap/GpsRecordReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class GpsFiles : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep parallel runs and separate tests apart; remove_all
        // clears leftovers from an earlier run.
        m_dir = fs::temp_directory_path() /
                ("ostrel-gpsfiles-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Write(const std::string& name, const std::string& bytes) {
        const fs::path path = m_dir / name;
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    // Little-endian u32 values, as the recorder writes its index.
    static std::string Index(const std::vector<uint32_t>& values) {
        std::string bytes;
        // Shifts of 0, 8, 16 and 24 write the lowest byte first: 1000 becomes E8 03 00 00.
        for (uint32_t v : values)
            for (int shift = 0; shift < 32; shift += 8)
                bytes.push_back(static_cast<char>((v >> shift) & 0xFF));
        return bytes;
    }

    fs::path m_dir;
};

const std::string kRmcLine = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";
// A GGA sentence carries no RMC data, so a step made only of it reads as an invalid fix.
const std::string kGgaLine = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";

}  // namespace

TEST_F(GpsFiles, AStepOfTheIndexReadsItsFixFromTheLog) {
    // Given a log of two steps and its index (interval 1000 ms, offsets of both steps and the end).
    const std::string log = kGgaLine + kRmcLine + kGgaLine;
    // The log is GGA, RMC, then GGA, so the second step begins right after the first RMC line.
    const uint32_t second = static_cast<uint32_t>(kGgaLine.size() + kRmcLine.size());
    GPSLogFile files;
    ASSERT_TRUE(files.OpenLog(Write("0001.log", log)));
    // The index holds interval 1000, then offsets 0, second and the log's end.
    ASSERT_TRUE(files.OpenIndex(Write("0001.index", Index({1000, 0, second, static_cast<uint32_t>(log.size())}))));

    EXPECT_EQ(ReadGpsStepInterval(files), 1000u);
    // Both bounds start at 7 to show that ReadGpsStepRange writes both.
    uint32_t start = 7;
    uint32_t end = 7;
    ReadGpsStepRange(files, 0, start, end);
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, second);

    GPSFix fix;
    EXPECT_EQ(ReadGPSRecord(files, start, end, fix), 0);
    EXPECT_EQ(fix.valid, 1);
    // 4807.038 means 48 degrees and 7.038 minutes: 48 + 7.038 / 60 = 48.1173. The speed is 22.4
    // knots × 1.85 = 41.44.
    EXPECT_NEAR(fix.lat, 48.1173, 1e-9);
    EXPECT_NEAR(fix.speed, 41.44, 1e-9);

    ReadGpsStepRange(files, 1, start, end);
    EXPECT_EQ(ReadGPSRecord(files, start, end, fix), 0);
    EXPECT_EQ(fix.valid, 0) << "the second step holds no RMC sentence";

    // Past the last pair of entries both bounds read as 0: an empty step.
    for (int64_t step : {int64_t{2}, int64_t{3}, int64_t{1000000}, int64_t{-1}, std::numeric_limits<int64_t>::max()}) {
        ReadGpsStepRange(files, step, start, end);
        // Step 2's start is the index's last entry, the log size; its end lies past the index and
        // reads 0. Later, negative and huge steps read 0 for both bounds.
        EXPECT_EQ(start, step == 2 ? static_cast<uint32_t>(log.size()) : 0u) << step;
        EXPECT_EQ(end, 0u) << step;
    }
}

TEST_F(GpsFiles, IndexValuesAreLittleEndianAndOnlyWhole) {
    GPSLogFile files;
    // 10000 ms, then one whole entry, then three bytes of a cut-off one.
    ASSERT_TRUE(files.OpenIndex(Write("cut.index", std::string("\x10\x27\x00\x00\x01\x02\x03\x04\xAA\xBB\xCC", 11))));
    EXPECT_EQ(ReadGpsStepInterval(files), 10000u);
    uint32_t value = 0;
    EXPECT_TRUE(ReadGpsIndexValue(files, GpsIndexStepOffset(0), value));
    EXPECT_EQ(value, 0x04030201u);
    value = 99;
    // Step 1's entry would need four bytes, but only three remain.
    EXPECT_FALSE(ReadGpsIndexValue(files, GpsIndexStepOffset(1), value));
    EXPECT_EQ(value, 99u) << "a partial value is never used";
    // An offset of 2^63 lies far past the file and must fail rather than wrap.
    EXPECT_FALSE(ReadGpsIndexValue(files, uint64_t{1} << 63, value));
    EXPECT_TRUE(ReadGpsIndexValue(files, 0, value)) << "a failed read does not spoil the next";

    // Two bytes cannot hold the interval, so it reads 0, and it reads 0 again once the files are
    // closed.
    ASSERT_TRUE(files.OpenIndex(Write("short.index", "\x05\x00")));
    EXPECT_EQ(ReadGpsStepInterval(files), 0u);
    files.Close();
    EXPECT_EQ(ReadGpsStepInterval(files), 0u);
}

TEST_F(GpsFiles, OnlyRegularFilesOpen) {
    GPSLogFile files;
    EXPECT_FALSE(files.OpenLog((m_dir / "missing.log").string()));
    EXPECT_FALSE(files.OpenLog(m_dir.string()));
    EXPECT_FALSE(files.OpenIndex(m_dir.string()));
    // A pipe would block the open, or a read, for ever.
    const std::string fifo = (m_dir / "0001.log").string();
    // mkfifo makes a named pipe at the log's path to show that a non-regular file is refused.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(files.OpenLog(fifo));
    EXPECT_FALSE(files.OpenIndex(fifo));
    // After the failed opens, the log holds kClosed and the index stays null.
    EXPECT_EQ(files.log, GPSLogFile::kClosed);
    EXPECT_EQ(files.index, nullptr);
    EXPECT_FALSE(files.OpenLog(""));
}

TEST_F(GpsFiles, AClosedLogIsAFailedRead) {
    GPSLogFile files;
    GPSFix fix;
    fix.valid = 1;
    // ReadGPSRecord on files that were never opened returns -1 and clears valid.
    EXPECT_EQ(ReadGPSRecord(files, 0, 10, fix), -1);
    EXPECT_EQ(fix.valid, 0);
}

TEST_F(GpsFiles, ReopeningAndClosingTwiceAreSafe) {
    GPSLogFile files;
    ASSERT_TRUE(files.OpenLog(Write("a.log", kRmcLine)));
    ASSERT_TRUE(files.OpenIndex(Write("a.index", Index({1000, 0, 10}))));
    // Opening over an open member closes the old file first.
    ASSERT_TRUE(files.OpenLog(Write("b.log", kGgaLine + kRmcLine)));
    // This index holds only the interval, so reading 200 shows the new file replaced a.index.
    ASSERT_TRUE(files.OpenIndex(Write("b.index", Index({200}))));
    EXPECT_EQ(ReadGpsStepInterval(files), 200u);
    // A failed open leaves the member closed, not pointing at the previous file.
    EXPECT_FALSE(files.OpenLog((m_dir / "missing.log").string()));
    EXPECT_EQ(files.log, GPSLogFile::kClosed);

    files.Close();
    EXPECT_EQ(files.log, GPSLogFile::kClosed);
    EXPECT_EQ(files.index, nullptr);
    files.Close();
    EXPECT_EQ(files.log, GPSLogFile::kClosed);
    EXPECT_EQ(files.index, nullptr);
}
