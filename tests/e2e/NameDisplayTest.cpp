// A name that would disguise itself: a right-to-left override in
// "x<U+202E>gpj.ts" would draw it as "xst.jpg", a photo's name over a clip.
// The list's row and its tooltip show the override as a visible mark, so both
// look exactly like those of a file that holds that mark itself, and the real
// extension stands at the end.

#include <filesystem>
#include <fstream>
#include <optional>

#include "tests/e2e/support/PlayerTest.h"

namespace ostrel::e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// On the session's card copy, sorting before every sample row: row 0 a plain
// clip name, row 1 the disguised name, row 2 a spacer, row 3 the name with the
// mark in place of the override. Rows 1 and 3 share their row picture.
constexpr const char* kFolder = "DCIM/A/";
const std::string kDisguised = "x\xE2\x80\xAEgpj.ts";
const std::string kWithMark = "x\xEF\xBF\xBDgpj.ts";
const std::string kSpacer = "x\xE3\x80\x80.ts";

class NameDisplayStory : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        if (HasFatalFailure())
            return;
        const fs::path folder = fs::path(Session().Card()) / kFolder;
        fs::create_directories(folder);
        for (const std::string& name : {std::string("a.ts"), kDisguised, kSpacer, kWithMark})
            std::ofstream(folder / name) << "not played";
    }

    Rect RowRect(int row) const {
        const app::Place& list = Window().fileList;
        return Rect{list.x, Layout().RowY(row) - Layout().listRowHeight / 2, list.width, Layout().listRowHeight};
    }

    // The player's tooltip showing below the pointer at `pointerY`.
    std::optional<Rect> TipBelow(int pointerY) {
        for (const TopLevel& window : Session().Screen().TopLevels())
            if (window.viewable && window.rect.height < Layout().listRowHeight * 2 && window.rect.y > pointerY &&
                window.rect.y < pointerY + Layout().listRowHeight)
                return window.rect;
        return std::nullopt;
    }

    // The tip once it shows text and two grabs in a row agree: a tip window
    // can be on the screen a moment before its text is drawn.
    Image HoverTip(int row) {
        Image shown;
        Session().MoveMouse(Layout().RowX(), Layout().RowY(row));
        EXPECT_TRUE(Session().WaitUntil(
            [&] {
                const std::optional<Rect> tip = TipBelow(Layout().RowY(row));
                if (!tip)
                    return false;
                Image now = Grab(*tip);
                const bool settled = DistinctColours(now) > 2 && ChangedShare(shown, now, 0) == 0.0;
                shown = std::move(now);
                return settled;
            },
            Scaled(10s)))
            << "no tooltip with text over row " << row;
        return shown;
    }
};

TEST_F(NameDisplayStory, AnOverrideInANameShowsAsAMarkInTheRowAndItsTooltip) {
    ASSERT_LT(CardPath(kFolder + kWithMark).size(), 79u) << "the tooltip would not reach the name";
    ASSERT_NO_FATAL_FAILURE(StartPlayer());

    const Image disguisedRow = Grab(RowRect(1));
    const Image markRow = Grab(RowRect(3));
    EXPECT_GT(DistinctColours(markRow), 4u) << "the row shows no text";
    EXPECT_EQ(ChangedShare(disguisedRow, markRow, 0), 0.0) << "the row draws the override";

    const Image disguisedTip = HoverTip(1);
    const Image markTip = HoverTip(3);
    ASSERT_FALSE(markTip.Empty());
    EXPECT_GT(DistinctColours(markTip), 2u) << "the tooltip shows no text";
    EXPECT_EQ(ChangedShare(disguisedTip, markTip, 0), 0.0) << "the tooltip draws the override";
}

}  // namespace
}  // namespace ostrel::e2e
