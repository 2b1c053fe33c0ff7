// Auto-advance: a clip that ends plays the next row, a file that is no
// recording is refused on the way, empty files and a path too long for the
// engine are passed over, and after the last row the window goes back to its
// stopped look. Twenty thousand empty files before a clip are passed over
// in one go.

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "tests/e2e/support/PlayerTest.h"

namespace ostrel::e2e {
namespace {

using namespace std::chrono_literals;

constexpr int kFirstRow = 10;  // 2024_0315_081520.mov, then the hostile rows, then two clips to the end
constexpr int kAClip = 6;      // VIDEO/Front/2024_0315_081500.ts

class AutoAdvanceStory : public PlayerTest {};

TEST_F(AutoAdvanceStory, PlaysEachFollowingRowToTheEndOfTheListThenStops) {
    ASSERT_NO_FATAL_FAILURE(StartPlayer());
    const auto& rows = SampleCardRows();
    const auto since = Now();
    DoubleClickRow(kFirstRow);

    std::vector<std::string> expected;
    std::vector<std::string> refused;
    for (int row = kFirstRow; row < static_cast<int>(rows.size()); ++row) {
        const RowKind kind = rows[static_cast<size_t>(row)].kind;
        if (kind == RowKind::Clip || kind == RowKind::Truncated)
            expected.push_back(RowPath(row));
        if (kind == RowKind::Refused)
            refused.push_back(RowPath(row));
    }
    // The engine may open a refused file for a moment to look at it.
    const auto played = [&] {
        std::vector<std::string> opened = Trace().OpenedSince(since);
        std::erase_if(opened, [&](const std::string& path) {
            return std::find(refused.begin(), refused.end(), path) != refused.end();
        });
        return opened;
    };
    // Three 8-second clips and a short one, with time to spare.
    ASSERT_TRUE(Session().WaitUntil([&] { return played().size() >= expected.size(); }, Scaled(90s)))
        << "auto-advance stalled after " << played().size() << " recordings";
    EXPECT_EQ(played(), expected);
    EXPECT_TRUE(Session().LogHas("Failed to render " + RowPath(kFirstRow + 1)))
        << "no log line for the file that is no recording";

    // The end of the last row: the stopped look (the finished clip's graph
    // stays built until the next open).
    EXPECT_TRUE(Session().WaitUntil([&] { return static_cast<bool>(ShowsStoppedLook()); }, Scaled(30s)));
    EXPECT_TRUE(ShowsStoppedLook());
}

// A card of a recorder that wrote empty files for a long time: a double-click
// on the first plays the clip after them. How long that takes is printed,
// not asserted; the limit only bounds the story.
TEST_F(AutoAdvanceStory, TwentyThousandEmptyFilesArePassedOverToTheClipAfterThem) {
    constexpr int kEmpty = 20000;
    const std::string folder = CardPath("empties");
    std::filesystem::create_directories(folder);
    for (int i = 0; i < kEmpty; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/2024_0318_%05d.ts", i);
        std::ofstream(folder + name);
    }
    const std::string clip = folder + "/2024_0319_000000.ts";
    std::filesystem::copy_file(RowPath(kAClip), clip);
    ASSERT_TRUE(Session().SaveFolderInProfile(folder));
    ASSERT_NO_FATAL_FAILURE(StartPlayer());

    const auto since = Now();
    DoubleClickRow(0);
    ASSERT_TRUE(WaitForOpened(clip, since, Scaled(120s))) << "the clip after the empty files did not play";
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Now() - since);
    RecordProperty("click_to_open_ms", static_cast<int>(took.count()));
    std::cout << "From the double-click to the clip's open: " << took.count() << " ms\n";
}

}  // namespace
}  // namespace ostrel::e2e
