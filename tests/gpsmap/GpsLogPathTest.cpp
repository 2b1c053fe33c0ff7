#include "gpsmap/GpsLogPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct PathCase {
    const char* recording;
    std::set<std::string> directories;  // folders that exist
    const char* log;
    const char* index;
};

GpsDirectoryProbe ProbeOf(const std::set<std::string>& directories) {
    return [directories](const std::string& path) { return directories.count(path) > 0; };
}

}  // namespace

TEST(GpsLogPath, FormsCompanionPathsFromRecorderFolders) {
    const PathCase cases[] = {
        // The recorder's GPS_LOG folder takes the file name; the camera folder is dropped.
        {R"(E:\DCIM\VIDEO\Front\0001.ts)", {R"(E:\DCIM\GPS_LOG)"}, R"(E:\DCIM\GPS_LOG\0001.log)",
         R"(E:\DCIM\GPS_LOG\0001.index)"},
        {R"(E:\DCIM\PICTURE\0006.jpg)", {R"(E:\DCIM\GPS_LOG)"}, R"(E:\DCIM\GPS_LOG\0006.log)",
         R"(E:\DCIM\GPS_LOG\0006.index)"},
        // "VIDEO_B" is cut at its "VIDEO" like any other video folder.
        {R"(E:\DCIM\VIDEO_B\0007.mov)", {R"(E:\DCIM\GPS_LOG)"}, R"(E:\DCIM\GPS_LOG\0007.log)",
         R"(E:\DCIM\GPS_LOG\0007.index)"},
        // Without GPS_LOG a back or rear recording takes the front camera's log.
        {R"(E:\VIDEO_R\0003.mov)", {}, R"(E:\VIDEO_F\0003.log)", R"(E:\VIDEO_F\0003.index)"},
        {R"(E:\DCIM\VIDEO_B\0007.ts)", {}, R"(E:\DCIM\VIDEO_F\0007.log)", R"(E:\DCIM\VIDEO_F\0007.index)"},
        {R"(E:\DCIM\VIDEO\Front\0001.ts)", {}, R"(E:\DCIM\VIDEO\Front\0001.log)",
         R"(E:\DCIM\VIDEO\Front\0001.index)"},
        // Neither folder name: the log lies beside the recording.
        {R"(D:\clips\0004.ts)", {R"(D:\clips\GPS_LOG)"}, R"(D:\clips\0004.log)", R"(D:\clips\0004.index)"},
        // Folder names are case-sensitive.
        {R"(E:\DCIM\video\0005.ts)", {R"(E:\DCIM\GPS_LOG)"}, R"(E:\DCIM\video\0005.log)",
         R"(E:\DCIM\video\0005.index)"},
        // Without a dot third from the end, the last three characters are replaced unchecked.
        {R"(D:\clips\abcdef)", {}, R"(D:\clips\abclog)", R"(D:\clips\abcindex)"},
        // Linux separators behave the same.
        {"/media/card/DCIM/VIDEO/Back/0008.ts", {"/media/card/DCIM/GPS_LOG"}, "/media/card/DCIM/GPS_LOG/0008.log",
         "/media/card/DCIM/GPS_LOG/0008.index"},
        // Mount points and folders further up that carry the same letters are
        // passed over: the recorder's folder is the nearest one above the file.
        {"/media/user/VIDEO_CARD/DCIM/VIDEO/Front/0001.ts",
         {"/media/user/GPS_LOG", "/media/user/VIDEO_CARD/DCIM/GPS_LOG"},
         "/media/user/VIDEO_CARD/DCIM/GPS_LOG/0001.log", "/media/user/VIDEO_CARD/DCIM/GPS_LOG/0001.index"},
        {"/home/user/VIDEOS/card/DCIM/PICTURE/0006.jpg", {"/home/user/VIDEOS/card/DCIM/GPS_LOG"},
         "/home/user/VIDEOS/card/DCIM/GPS_LOG/0006.log", "/home/user/VIDEOS/card/DCIM/GPS_LOG/0006.index"},
        {"/media/user/VIDEO_BACKUP/DCIM/VIDEO_R/0003.mov", {}, "/media/user/VIDEO_BACKUP/DCIM/VIDEO_F/0003.log",
         "/media/user/VIDEO_BACKUP/DCIM/VIDEO_F/0003.index"},
        // Only the camera folders themselves are renamed.
        {"/media/user/VIDEO_BACKUP/clips/0004.ts", {}, "/media/user/VIDEO_BACKUP/clips/0004.log",
         "/media/user/VIDEO_BACKUP/clips/0004.index"},
        // The file's own name is never the recorder's folder.
        {"/clips/VIDEO0001.ts", {"/clips/GPS_LOG"}, "/clips/VIDEO0001.log", "/clips/VIDEO0001.index"},
        {"VIDEO0001.ts", {"GPS_LOG"}, "VIDEO0001.log", "VIDEO0001.index"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.recording);
        const char separator = c.recording[0] == '/' ? '/' : '\\';
        std::string log = "stale";
        std::string index = "stale";
        EXPECT_EQ(FormGpsLogPaths(c.recording, separator, ProbeOf(c.directories), log, index), 0);
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(index, c.index);
    }
}

TEST(GpsLogPath, PathsThatCannotBeFormedFailWithBothOutputsEmpty) {
    const std::string fitsExactly = std::string(R"(E:\)") + std::string(kGpsPathCapacity - 10, 'a') + ".ts";
    ASSERT_EQ(fitsExactly.size() + 3, kGpsPathCapacity - 1) << "its index path takes 255 bytes";
    std::string log;
    std::string index;
    EXPECT_EQ(FormGpsLogPaths(fitsExactly, '\\', ProbeOf({}), log, index), 0);
    EXPECT_EQ(index.size(), kGpsPathCapacity - 1);

    struct FailCase {
        std::string recording;
        bool gpsFolderExists;
    };
    const FailCase cases[] = {
        {std::string(R"(E:\)") + std::string(kGpsPathCapacity - 9, 'a') + ".ts", false},  // index one byte too long
        {std::string(R"(E:\)") + std::string(5000, 'a') + ".ts", false},
        {"", false},
        {"ts", false},
        {std::string("E:\\VIDEO\\a\0b.ts", 15), false},  // a zero byte names no file
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.recording.size());
        log = "stale";
        index = "stale";
        EXPECT_EQ(FormGpsLogPaths(c.recording, '\\', [&](const std::string&) { return c.gpsFolderExists; }, log,
                                  index),
                  -1);
        EXPECT_EQ(log, "");
        EXPECT_EQ(index, "");
    }
}

TEST(GpsLogPath, NullArgumentsWriteNothing) {
    const std::string recording = "/card/VIDEO/0001.ts";
    std::string log = "kept";
    std::string index = "kept";
    EXPECT_EQ(GetGpsLogPath(nullptr, &log, &index), -1);
    EXPECT_EQ(GetGpsLogPath(&recording, nullptr, &index), -1);
    EXPECT_EQ(GetGpsLogPath(&recording, &log, nullptr), -1);
    EXPECT_EQ(log, "kept");
    EXPECT_EQ(index, "kept");
}

TEST(GpsLogPath, LooksForTheGpsFolderOnTheFileSystem) {
    const fs::path card = fs::temp_directory_path() / ("ostrel-gpspath-" + std::to_string(::getpid()));
    fs::create_directories(card / "DCIM" / "VIDEO" / "Front");
    fs::create_directories(card / "DCIM" / "VIDEO_R");
    const std::string front = (card / "DCIM" / "VIDEO" / "Front" / "0001.ts").string();
    const std::string rear = (card / "DCIM" / "VIDEO_R" / "0001.mov").string();
    std::string log;
    std::string index;

    // Given no GPS_LOG folder, the rear recording takes the front camera's folder.
    ASSERT_EQ(GetGpsLogPath(&rear, &log, &index), 0);
    EXPECT_EQ(log, (card / "DCIM" / "VIDEO_F" / "0001.log").string());

    // A plain file named GPS_LOG is not the folder.
    std::ofstream(card / "DCIM" / "GPS_LOG") << "x";
    ASSERT_EQ(GetGpsLogPath(&front, &log, &index), 0);
    EXPECT_EQ(index, (card / "DCIM" / "VIDEO" / "Front" / "0001.index").string());

    fs::remove(card / "DCIM" / "GPS_LOG");
    fs::create_directory(card / "DCIM" / "GPS_LOG");
    ASSERT_EQ(GetGpsLogPath(&front, &log, &index), 0);
    EXPECT_EQ(log, (card / "DCIM" / "GPS_LOG" / "0001.log").string());
    EXPECT_EQ(index, (card / "DCIM" / "GPS_LOG" / "0001.index").string());
    fs::remove_all(card);
}
