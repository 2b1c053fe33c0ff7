// Auto-advance: a clip that ends plays the next row, a file that is no
// recording is refused on the way, empty files and a path too long for the
// engine are passed over, and after the last row the window goes back to its
// stopped look.

#include <algorithm>

#include "tests/e2e/support/PlayerTest.h"

namespace ostrel::e2e {
namespace {

using namespace std::chrono_literals;

constexpr int kFirstRow = 10;  // 2024_0315_081520.mov, then the hostile rows, then two clips to the end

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

}  // namespace
}  // namespace ostrel::e2e
