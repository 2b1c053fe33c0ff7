// The recordings list of the sample card, row by row: a double-click on each
// row plays that row's own file, so the list order is the card's order (front
// and rear clips of one name side by side, photos listed); empty files and a
// path too long for the engine are listed but skipped to the next playable
// row, a file that is no recording is refused with a log line, and the FIFO
// named like a clip is neither listed nor ever opened.

#include <set>

#include "tests/e2e/support/PlayerTest.h"

namespace ostrel::e2e {
namespace {

using namespace std::chrono_literals;

class ListOrderStory : public PlayerTest {};

// The first row at or after `row` that a double-click ends up playing.
int PlayableFrom(int row) {
    const auto& rows = SampleCardRows();
    while (row < static_cast<int>(rows.size()) &&
           (rows[static_cast<size_t>(row)].kind == RowKind::Empty ||
            rows[static_cast<size_t>(row)].kind == RowKind::TooLong))
        ++row;
    return row;
}

TEST_F(ListOrderStory, EachRowPlaysItsOwnFileAndBrokenRowsAreSkipped) {
    ASSERT_NO_FATAL_FAILURE(StartPlayer());
    const auto before = FolderState(Session().Card());
    const auto& rows = SampleCardRows();
    std::set<std::string> pairedPlayed;

    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        const CardRow& expected = rows[static_cast<size_t>(row)];
        SCOPED_TRACE("row " + std::to_string(row) + ": " + expected.path);
        ASSERT_NO_FATAL_FAILURE(StopPlayback());
        const auto since = Now();
        DoubleClickRow(row);

        if (expected.kind == RowKind::Refused) {
            EXPECT_TRUE(Session().WaitForLog("Failed to render " + RowPath(row), 1, Scaled(15s)))
                << "no log line for a file that is no recording";
            continue;
        }
        const bool pair = expected.pairedWithNext || (row > 0 && rows[static_cast<size_t>(row - 1)].pairedWithNext);
        const int played = PlayableFrom(row);
        if (pair) {
            // Either clip of the pair may stand first; each row plays one of them.
            const int partner = expected.pairedWithNext ? row + 1 : row - 1;
            ASSERT_TRUE(Session().WaitUntil(
                [&] {
                    for (const auto& path : Trace().OpenedSince(since))
                        if (path == RowPath(row) || path == RowPath(partner))
                            return true;
                    return false;
                },
                Scaled(15s)));
            const auto opened = Trace().OpenedSince(since);
            pairedPlayed.insert(opened.front());
            continue;
        }
        EXPECT_TRUE(WaitForOpened(RowPath(played), since, Scaled(15s)))
            << "expected the file of row " << played << " to play";
    }

    EXPECT_EQ(pairedPlayed.size(), 4u) << "the front and rear clips of each pair play from their own rows";
    for (const auto& event : Trace().Events())
        EXPECT_NE(event.path, CardPath(kSampleCardFifo)) << "the FIFO was opened";
    EXPECT_EQ(FolderState(Session().Card()), before) << "playing wrote to the card";
}

}  // namespace
}  // namespace ostrel::e2e
