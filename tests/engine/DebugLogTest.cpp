/*
 * Pins down the log that Porting_Printf writes to logfile.txt in the current folder. Lines are
 * written only while a plain file of the user's own sits under that name, and each line lands
 * whole. Porting_Snprintf gives an empty text rather than a cut one. Every call returns 0,
 * whatever happened to the line. The TempDirTest fixture supplies WriteFile, ReadFile, EnableLog
 * and Log.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>
#include <vector>

#include "engine/DebugLog.h"
#include "tests/engine/TempDir.h"

namespace {

using DebugLogTest = TempDirTest;

TEST_F(DebugLogTest, WithoutTheFileNothingIsCreated) {
    // A hundred calls with no file present must each return 0, and none may create the file.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(Porting_Printf("line %d\n", i), 0);
    EXPECT_FALSE(std::filesystem::exists("logfile.txt"));
}

TEST_F(DebugLogTest, FirstLineEmptiesTheFileAndLinesFollowByteForByte) {
    // The stale content must be erased by the first line. The three lines must then appear
    // exactly, including the \r\n and a last line with no newline.
    WriteFile("logfile.txt", "old content from the last run\n");

    EXPECT_EQ(Porting_Printf("Enter Porting_OpenShareMemory(%s, %d, %d)\r\n", "Tamrik_Dvr_ShareMem", 66048, 0), 0);
    EXPECT_EQ(Porting_Printf("plain\n"), 0);
    EXPECT_EQ(Porting_Printf("Failed to snapshot(%d)!!!", 5), 0);

    // Read while the log is still open: every line is already on disk.
    EXPECT_EQ(Log(), "Enter Porting_OpenShareMemory(Tamrik_Dvr_ShareMem, 66048, 0)\r\nplain\nFailed to snapshot(5)!!!");
}

TEST_F(DebugLogTest, LineOfTheBufferSizeIsDroppedAndTheLogCarriesOn) {
    EnableLog();
    // 2047 characters plus the terminator fill a 2048-byte buffer exactly. 2048 characters would
    // need 2049, so that line is dropped whole rather than cut, and "\nnext\n" follows the a's
    // directly.
    const std::string longest(2047, 'a');
    const std::string tooLong(2048, 'b');

    Porting_Printf("%s", longest.c_str());
    EXPECT_EQ(Porting_Printf("%s", tooLong.c_str()), 0);
    Porting_Printf("\nnext\n");

    EXPECT_EQ(Log(), longest + "\nnext\n");
}

TEST_F(DebugLogTest, RemovingTheFileStopsLoggingAndANewFileIsFollowed) {
    EnableLog();
    Porting_Printf("one\n");

    // With the file gone, the line written in the meantime must not bring it back.
    std::filesystem::remove("logfile.txt");
    Porting_Printf("while off\n");
    EXPECT_FALSE(std::filesystem::exists("logfile.txt"));

    // The user's content survives here. Only the first line actually written in a run empties the
    // file, and a file picked up later is appended to.
    WriteFile("logfile.txt", "made by the user\n");
    Porting_Printf("two\n");
    Porting_Printf("three\n");

    EXPECT_EQ(Log(), "made by the user\ntwo\nthree\n");
}

TEST_F(DebugLogTest, FileReplacedUnderTheOpenLogGetsTheNextLines) {
    EnableLog();
    Porting_Printf("to the first file\n");
    // Renaming keeps the open file alive under another name. The test requires the next line to
    // follow the name to the new file rather than go to the renamed one.
    std::filesystem::rename("logfile.txt", "first.txt");
    WriteFile("logfile.txt", "");

    Porting_Printf("to the second file\n");

    EXPECT_EQ(ReadFile("first.txt"), "to the first file\n");
    EXPECT_EQ(Log(), "to the second file\n");
}

TEST_F(DebugLogTest, SomethingOtherThanAFileIsLeftAlone) {
    ASSERT_EQ(::mkfifo("logfile.txt", 0600), 0);
    // A FIFO without a reader must not block the caller (the CTest time-out
    // is the watchdog here).
    EXPECT_EQ(Porting_Printf("into a fifo\n"), 0);

    std::filesystem::remove("logfile.txt");
    // A directory under the log name must be neither written to nor replaced by a file.
    std::filesystem::create_directory("logfile.txt");
    EXPECT_EQ(Porting_Printf("into a folder\n"), 0);
    EXPECT_TRUE(std::filesystem::is_directory("logfile.txt"));
}

TEST_F(DebugLogTest, ALinkInThePlaceOfTheFileIsNeverWrittenThrough) {
    // Given a file the user can write, and a log name linked to it.
    WriteFile("notes.txt", "the user's notes\n");
    // Through the symbolic link the log name reaches notes.txt, which must stay exactly as it was.
    ASSERT_EQ(::symlink("notes.txt", "logfile.txt"), 0);
    EXPECT_EQ(Porting_Printf("through a symbolic link\n"), 0);
    EXPECT_EQ(ReadFile("notes.txt"), "the user's notes\n") << "neither emptied nor written";

    std::filesystem::remove("logfile.txt");
    // A hard link makes the log name look like a plain file, yet notes.txt must stay untouched
    // here too.
    ASSERT_EQ(::link("notes.txt", "logfile.txt"), 0);
    EXPECT_EQ(Porting_Printf("through a hard link\n"), 0);
    EXPECT_EQ(ReadFile("notes.txt"), "the user's notes\n");

    // A plain file in its place is logged to again.
    std::filesystem::remove("logfile.txt");
    // The first line written in this test empties this file, because nothing was logged through
    // either link.
    WriteFile("logfile.txt", "old run\n");
    Porting_Printf("logged\n");
    EXPECT_EQ(Log(), "logged\n");
}

// Started from a shared folder where someone else made a "logfile.txt" that
// everybody may write: the trace, with the user's card paths, must not go
// into their file, whatever its mode or the folder's.
TEST_F(DebugLogTest, OnlyAFileOfTheUsersIsWritten) {
    // An arbitrary uid other than the test's. A chown to it needs root, hence the skip below.
    constexpr uid_t kOtherUser = 4242;
    const struct {
        bool ours;
        mode_t mode;
        mode_t folderMode;
    } cases[] = {
        {true, 0644, 0700},
        {true, 0666, 01777},
        {false, 0666, 0700},
        {false, 0666, 01777},  // a shared sticky folder such as /tmp
        {false, 0600, 01777},
    };
    for (const auto& c : cases) {
        const std::string trace = std::string(c.ours ? "ours" : "another user's") + ", mode " +
                                  std::to_string(c.mode) + ", folder " + std::to_string(c.folderMode);
        SCOPED_TRACE(trace);
        // Without root, the three cases with another owner are skipped and only the two owned
        // cases run.
        if (!c.ours && ::geteuid() != 0) {
            std::printf("skipped (%s): only root can give a file to another user\n", trace.c_str());
            continue;
        }
        // Each case expects the first line to empty the file again, so the log's state from the
        // previous case is reset first.
        Porting_ResetLogForTesting();
        std::filesystem::remove("logfile.txt");
        WriteFile("logfile.txt", "their notes\n");
        ASSERT_EQ(::chmod("logfile.txt", c.mode), 0);
        // Folder mode 01777 is world-writable with the sticky bit set.
        ASSERT_EQ(::chmod(".", c.folderMode), 0);
        if (!c.ours) {
            ASSERT_EQ(::chown("logfile.txt", kOtherUser, kOtherUser), 0);
        }
        EXPECT_EQ(Porting_Printf("/card/DCIM/VIDEO/clip.ts\n"), 0);
        // An owned file is emptied and gets the path. Another user's file must keep "their notes"
        // unchanged, whether its mode is 0666 or 0600.
        EXPECT_EQ(Log(), c.ours ? "/card/DCIM/VIDEO/clip.ts\n" : "their notes\n");
        ASSERT_EQ(::chmod(".", 0700), 0);
    }
}

TEST_F(DebugLogTest, LinesFromManyThreadsNeverInterleave) {
    EnableLog();
    // 8 threads each write 400 lines with runs of 40 to 89 x's, so an interleaved write would show
    // up as a broken line or a wrong run length.
    constexpr int kThreads = 8;
    constexpr int kLines = 400;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                Porting_Printf("thread %d line %d %s\n", t, i, std::string(static_cast<size_t>(40 + t * 7), 'x').c_str());
        });
    }
    for (auto& thread : threads)
        thread.join();

    std::istringstream lines(Log());
    std::vector<int> next(kThreads, 0);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        int t = -1;
        int i = -1;
        char rest[512] = {};
        // Every line must parse into thread, index and x-run; a line made of two mixed writes
        // fails here.
        ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d %511s", &t, &i, rest), 3) << line;
        ASSERT_TRUE(t >= 0 && t < kThreads) << line;
        // next holds each thread's expected index, so one thread's lines must come 0, 1, 2 and so
        // on, while different threads may mix freely.
        EXPECT_EQ(i, next[static_cast<size_t>(t)]++) << "lines of one thread keep their order";
        EXPECT_EQ(std::string(rest), std::string(static_cast<size_t>(40 + t * 7), 'x')) << line;
        ++count;
    }
    // 3200 lines in all shows that no line was lost.
    EXPECT_EQ(count, kThreads * kLines);
}

// One Porting_Snprintf case: the size passed and the text expected in the buffer.
struct SnprintfCase {
    const char* name;
    int size;
    const char* expected;  // null: the destination is left alone
};

// The formatted text is 19 bytes plus a terminator. Size 20 fits exactly, 19 and 1 leave an empty
// string rather than a cut one, and 0 or a negative size write nothing.
TEST(PortingSnprintfTest, FitsOrLeavesAnEmptyTextOrNothing) {
    const SnprintfCase cases[] = {
        {"fits", 32, "Tamrik_Dvr_ShareMem"},
        {"exact fit with terminator", 20, "Tamrik_Dvr_ShareMem"},
        {"one byte short", 19, ""},
        {"size 1", 1, ""},
        {"size 0", 0, nullptr},
        {"negative size", -5, nullptr},
    };
    for (const auto& c : cases) {
        char buffer[64];
        // Filling with '#' makes any byte that was written visible.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(Porting_Snprintf(buffer, c.size, "%s_ShareMem", "Tamrik_Dvr"), 0) << c.name;
        if (c.expected != nullptr) {
            EXPECT_STREQ(buffer, c.expected) << c.name;
        } else {
            EXPECT_EQ(buffer[0], '#') << c.name;
        }
        // Never a byte past the given size.
        if (c.size >= 0 && c.size < static_cast<int>(sizeof buffer)) {
            EXPECT_EQ(buffer[c.size], '#') << c.name;
        }
    }
    // A null destination is accepted and still returns 0.
    EXPECT_EQ(Porting_Snprintf(nullptr, 16, "%d", 1), 0);
}

}  // namespace
