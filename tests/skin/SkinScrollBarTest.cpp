// The skinned scroll bar as a window: what it paints from the skin, what it
// sends its parent for presses, drags and held buttons (with the test clock),
// and how it answers the scroll-info messages.

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "skin/SkinScrollBar.h"
#include "tests/platform/ui/core/UiTestSupport.h"
#include "tests/skin/SkinTestSupport.h"

namespace ostrel::ui::test {
namespace {

using skin::test::CapColour;
using skin::test::CellColour;
using skin::test::kCell;
using skin::test::MakeScrollSkin;
using skin::test::Rgb;

// The bar's top-left corner in the top window's client coordinates; At() adds offsets to it.
constexpr int kBarX = 50;
constexpr int kBarY = 40;
constexpr int kLength = 200;
// The last position is nMax - nPage + 1 = 99 - 10 + 1 = 90. Apply clamps to it, so the bar's nPos
// never goes past 90.
constexpr int kLastPos = 90;  // nMax 99, nPage 10

// One scroll notification as the parent received it: code is LOWORD(wParam) and pos is
// HIWORD(wParam).
struct Action {
    UINT code;
    int pos;
};

// A parent that applies each action to the bar's state, as the frame window
// does, and keeps what it was sent.
class SkinScrollBarTest : public UiTest {
protected:
    // The hook answers only WM_VSCROLL and WM_HSCROLL from this bar. It returns nullopt for every
    // other message so that message gets its normal handling.
    void SetUp() override {
        UiTest::SetUp();
        top = Top(0, 0, 400, 300);
        Hook(top, [this](HWND, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
            if (m != WM_VSCROLL && m != WM_HSCROLL) return std::nullopt;
            EXPECT_EQ(reinterpret_cast<HWND>(l), bar.m_hWnd);
            actions.push_back({LOWORD(w), static_cast<int>(HIWORD(w))});
            if (applyActions) Apply(LOWORD(w), HIWORD(w));
            return 0;
        });
        skin = MakeScrollSkin();
    }
    void TearDown() override {
        bar.DestroyWindow();
        DeleteObject(skin);
        UiTest::TearDown();
    }

    // The bar is created 16 across. SetBitmap then narrows it to the skin's cell, as the first
    // test checks. Actions are cleared after the pump, so only what the test itself causes is
    // counted.
    void MakeBar(DWORD orientation, int length = kLength, int nPos = 0, UINT nPage = 10) {
        const RECT r = orientation == SBS_VERT ? RECT{kBarX, kBarY, kBarX + 16, kBarY + length}
                                               : RECT{kBarX, kBarY, kBarX + length, kBarY + 16};
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | orientation, r, CWnd::FromHandle(top), 101));
        ASSERT_TRUE(bar.SetBitmap(skin));
        SCROLLINFO si;
        si.fMask = SIF_ALL;
        si.nMax = 99;
        si.nPage = nPage;
        si.nPos = nPos;
        bar.SetScrollInfo(&si, TRUE);
        Pump();
        actions.clear();
    }
    // This copies what the frame window does. Line steps move by 1 and page steps by 10, and
    // SB_THUMBPOSITION jumps to the track value. SB_THUMBTRACK and every other code return early,
    // so tracking never moves nPos. The new position goes back to the bar through
    // SBM_SETSCROLLINFO and is redrawn.
    void Apply(UINT code, int track) {
        int pos = bar.m_scrollInfo.nPos;
        switch (code) {
            case SB_LINEUP: --pos; break;
            case SB_LINEDOWN: ++pos; break;
            case SB_PAGEUP: pos -= 10; break;
            case SB_PAGEDOWN: pos += 10; break;
            case SB_THUMBPOSITION: pos = track; break;
            default: return;
        }
        SCROLLINFO si;
        si.fMask = SIF_POS;
        si.nPos = std::clamp(pos, 0, kLastPos);
        bar.SendMessage(SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&si));
    }
    // A point of the bar, in the top window.
    POINT At(int along, int across = 6) const {
        // "along" runs down a vertical bar and across a horizontal one. The default of 6 across
        // falls inside a 13-pixel cell.
        return (bar.GetStyle() & SBS_VERT) ? POINT{kBarX + across, kBarY + along} : POINT{kBarX + along, kBarY + across};
    }
    uint32_t PixelAt(int along, int across = 6) {
        const POINT p = At(along, across);
        return Pixel(top, p.x, p.y);
    }
    std::vector<UINT> Codes() const {
        std::vector<UINT> out;
        for (const Action& a : actions) out.push_back(a.code);
        return out;
    }
    int Count(UINT code) const {
        return static_cast<int>(std::count_if(actions.begin(), actions.end(), [&](const Action& a) { return a.code == code; }));
    }

    HWND top = nullptr;
    HBITMAP skin = nullptr;
    CSkinScrollBar bar;
    std::vector<Action> actions;
    bool applyActions = true;
};

// SetBitmap resizes the bar so its thickness matches the skin's cell, and the length stays as
// created.
TEST_F(SkinScrollBarTest, ASkinGivesTheBarItsThicknessAndANarrowOneIsRefused) {
    MakeBar(SBS_VERT);
    RECT r;
    bar.GetClientRect(&r);
    EXPECT_EQ(r.right, kCell);
    EXPECT_EQ(r.bottom, kLength);
    EXPECT_EQ(bar.m_nCellSize, kCell);

    // SetBitmap refuses this skin and leaves m_hSkinBitmap null. Repainting then draws nothing, so
    // the track pixel from the earlier skin stays.
    HBITMAP narrow = MakeScrollSkin(6);  // 54 pixels wide: cells of 6
    EXPECT_FALSE(bar.SetBitmap(narrow));
    EXPECT_EQ(bar.m_hSkinBitmap, nullptr);
    bar.Invalidate();
    Pump();
    EXPECT_EQ(PixelAt(100), Rgb(CellColour(3, 0))) << "a refused skin paints nothing over what was there";
    DeleteObject(narrow);

    CSkinScrollBar horizontal;
    // The horizontal bar is created 30 high, and the skin brings it down to kCell.
    ASSERT_TRUE(horizontal.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, RECT{10, 260, 210, 290}, CWnd::FromHandle(top), 100));
    EXPECT_TRUE(horizontal.SetBitmap(skin));
    horizontal.GetClientRect(&r);
    EXPECT_EQ(r.right, 200);
    EXPECT_EQ(r.bottom, kCell);
}

// The cells run up arrow, down arrow, thumb, track: 0-3 for vertical bars and 4-7 for horizontal
// ones. With a length of 200 the track is 174, and the thumb is 174 x 10 / 100 = 17, so it spans
// 13..29. The track then runs 30..186 and the bottom arrow 187..199.
TEST_F(SkinScrollBarTest, PaintsArrowsThumbAndTrackFromTheirCells) {
    for (const DWORD orientation : {SBS_VERT, SBS_HORZ}) {
        SCOPED_TRACE(orientation == SBS_VERT ? "vertical" : "horizontal");
        const int base = orientation == SBS_VERT ? 0 : 4;
        MakeBar(orientation);
        EXPECT_EQ(PixelAt(0), Rgb(CellColour(base + 0, 0)));
        EXPECT_EQ(PixelAt(12), Rgb(CellColour(base + 0, 0)));
        EXPECT_EQ(PixelAt(199), Rgb(CellColour(base + 1, 0)));
        // Thumb 13..30: caps of 3 at each end, the middle band tiled between.
        EXPECT_EQ(PixelAt(13), Rgb(CapColour(base + 2, 0, true)));
        EXPECT_EQ(PixelAt(15), Rgb(CapColour(base + 2, 0, true)));
        EXPECT_EQ(PixelAt(16), Rgb(CellColour(base + 2, 0)));
        EXPECT_EQ(PixelAt(26), Rgb(CellColour(base + 2, 0)));
        EXPECT_EQ(PixelAt(27), Rgb(CapColour(base + 2, 0, false)));
        EXPECT_EQ(PixelAt(29), Rgb(CapColour(base + 2, 0, false)));
        EXPECT_EQ(PixelAt(30), Rgb(CellColour(base + 3, 0)));
        EXPECT_EQ(PixelAt(186), Rgb(CellColour(base + 3, 0)));
        // Across 12 is the last pixel of the 13-wide cell, so the track is painted across the
        // whole thickness.
        EXPECT_EQ(PixelAt(100, 12), Rgb(CellColour(base + 3, 0)));
        bar.DestroyWindow();
    }
}

// A bar 20 long is shorter than two cells. Each arrow is squeezed to 10 pixels and no thumb or
// track is drawn, yet a click still hits the upper arrow.
TEST_F(SkinScrollBarTest, ShortBarsStretchTheirArrowsAndShowNoThumb) {
    MakeBar(SBS_VERT, 20);
    EXPECT_EQ(PixelAt(0), Rgb(CellColour(0, 0)));
    EXPECT_EQ(PixelAt(9), Rgb(CellColour(0, 0)));
    EXPECT_EQ(PixelAt(10), Rgb(CellColour(1, 0)));
    EXPECT_EQ(PixelAt(19), Rgb(CellColour(1, 0)));
    headless->Click(top, At(5));
    Pump();
    EXPECT_EQ(Codes(), std::vector<UINT>{SB_LINEUP});
}

// Pressing at 20 grabs the thumb, which spans 13..29.
TEST_F(SkinScrollBarTest, ThumbDragTracksLiveAndEndsWithThePosition) {
    MakeBar(SBS_VERT);
    headless->PressMouse(top, At(20));
    headless->MoveMouse(top, At(30));
    Pump();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].code, SB_THUMBTRACK);
    // Room is 174 - 17 = 157 pixels for 90 positions. So 10 pixels give 10 x 90 / 157 = 5.7,
    // truncated to 5.
    EXPECT_EQ(actions[0].pos, 5) << "10 pixels of 157 over 90 positions";
    EXPECT_EQ(bar.m_scrollInfo.nTrackPos, 5);
    EXPECT_EQ(bar.m_scrollInfo.nPos, 0) << "tracking leaves the position alone";
    // Thumb at 5 of 90: offset 8, so 21..38, drawn pressed; the strip it left is track again.
    EXPECT_EQ(PixelAt(25), Rgb(CellColour(2, 2)));
    // Pixel 14 was under the thumb before the drag; now it shows the track again.
    EXPECT_EQ(PixelAt(14), Rgb(CellColour(3, 0)));

    // Only the across coordinate changes, so the position is still 5 and no new SB_THUMBTRACK is
    // sent.
    headless->MoveMouse(top, At(30, 3));  // another pixel, the same position
    Pump();
    EXPECT_EQ(actions.size(), 1u);

    // Positions far past either end clamp to 0 and 90. Each move changes the position, so each
    // sends one step.
    headless->MoveMouse(top, At(-500));
    headless->MoveMouse(top, At(1000));
    Pump();
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[1].pos, 0);
    EXPECT_EQ(actions[2].pos, kLastPos);

    // The release sends the last tracked position as SB_THUMBPOSITION, and Apply stores it in
    // nPos. The drag flag, the track position (-1) and the mouse capture are all cleared.
    headless->ReleaseMouse(top, At(1000));
    Pump();
    ASSERT_EQ(actions.size(), 4u);
    EXPECT_EQ(actions[3].code, SB_THUMBPOSITION);
    EXPECT_EQ(actions[3].pos, kLastPos);
    EXPECT_EQ(bar.m_scrollInfo.nPos, kLastPos);
    EXPECT_FALSE(bar.m_bDragging);
    SCROLLINFO si;
    si.fMask = SIF_TRACKPOS;
    bar.SendMessage(SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&si));
    EXPECT_EQ(si.nTrackPos, -1);
    EXPECT_EQ(GetCapture(), nullptr);
}

// Moving to 60 is 40 pixels, and 40 x 90 / 157 = 22.9, truncated to 22.
TEST_F(SkinScrollBarTest, ADragThatStraysOffTheSideOfTheBarKeepsTracking) {
    MakeBar(SBS_VERT);
    headless->PressMouse(top, At(20));
    headless->MoveMouse(top, At(60));
    Pump();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].pos, 22);
    // The along coordinate is still 60, so the position does not change and nothing is sent even
    // though the pointer is off the bar.
    headless->MoveMouse(top, At(60, 40));  // beside the bar, the button still down
    Pump();
    EXPECT_EQ(actions.size(), 1u) << "the pointer leaving the captured bar is no drag step";
    EXPECT_EQ(bar.m_scrollInfo.nTrackPos, 22);
    // Off the side, the drag still follows the along coordinate: 60 x 90 / 157 = 34.4, so 34. This
    // gives one SB_THUMBTRACK and then the SB_THUMBPOSITION at release.
    headless->MoveMouse(top, At(80, 40));
    headless->ReleaseMouse(top, At(80, 40));
    Pump();
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[2].code, SB_THUMBPOSITION);
    EXPECT_EQ(actions[2].pos, 34);
}

// Taking the capture away ends the drag inside the SetCapture call. The bar sends SB_THUMBPOSITION
// at the tracked position and resets its track state, and a later release does nothing.
TEST_F(SkinScrollBarTest, ADragEndsCleanlyWhenTheCaptureIsTakenAway) {
    MakeBar(SBS_VERT);
    HWND other = Child(top, 7, RECT{200, 200, 250, 250});
    headless->PressMouse(top, At(20));
    headless->MoveMouse(top, At(40));
    Pump();
    ASSERT_TRUE(bar.m_bDragging);
    const int tracked = bar.m_scrollInfo.nTrackPos;
    SetCapture(other);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[1].code, SB_THUMBPOSITION);
    EXPECT_EQ(actions[1].pos, tracked);
    EXPECT_FALSE(bar.m_bDragging);
    EXPECT_EQ(bar.m_scrollInfo.nTrackPos, -1);
    EXPECT_EQ(bar.m_scrollInfo.nPos, tracked);
    ReleaseCapture();
    headless->MoveMouse(top, At(80));
    headless->ReleaseMouse(top, At(80));
    Pump();
    EXPECT_EQ(actions.size(), 2u) << "nothing more once the drag has ended";
}

// Pressing at 195 is inside the bottom arrow (187..199). The press steps once, the first repeat
// comes at 500 ms, and then one comes every 100 ms. That gives steps at 600, 700, 800 and 900 ms,
// for 6 in total.
TEST_F(SkinScrollBarTest, AHeldArrowRepeatsAfterHalfASecondThenEveryTenthAndStopsOnRelease) {
    MakeBar(SBS_VERT);
    headless->PressMouse(top, At(195));
    Pump();
    EXPECT_EQ(Count(SB_LINEDOWN), 1) << "one step at the press";
    headless->RunFor(499);
    EXPECT_EQ(Count(SB_LINEDOWN), 1);
    headless->RunFor(1);
    EXPECT_EQ(Count(SB_LINEDOWN), 2) << "the first repeat at 500 ms";
    headless->RunFor(99);
    EXPECT_EQ(Count(SB_LINEDOWN), 2);
    headless->RunFor(1);
    EXPECT_EQ(Count(SB_LINEDOWN), 3);
    headless->RunFor(300);
    EXPECT_EQ(Count(SB_LINEDOWN), 6);
    headless->ReleaseMouse(top, At(195));
    // After the release the repeat timer is gone, so a further second adds no steps.
    headless->RunFor(1000);
    EXPECT_EQ(Count(SB_LINEDOWN), 6);
    EXPECT_FALSE(bar.m_bFastRepeat);
}

// Releasing at 300 ms comes before the 500 ms delay, so only the press's own step is sent.
TEST_F(SkinScrollBarTest, AReleaseBeforeTheFirstDelayGivesOneStep) {
    MakeBar(SBS_VERT);
    headless->PressMouse(top, At(195));
    headless->RunFor(300);
    headless->ReleaseMouse(top, At(195));
    headless->RunFor(2000);
    EXPECT_EQ(Codes(), std::vector<UINT>{SB_LINEDOWN});
}

// The bar starts at position 50 so SB_LINEUP is not stopped at nMin. The second click of the quick
// pair sends no step and leaves no capture.
TEST_F(SkinScrollBarTest, ADoubleClickOnAnArrowIsOneStep) {
    MakeBar(SBS_VERT, kLength, 50);
    headless->Click(top, At(5));
    headless->Click(top, At(5));
    headless->RunFor(1000);
    EXPECT_EQ(Codes(), std::vector<UINT>{SB_LINEUP});
    EXPECT_EQ(GetCapture(), nullptr);
}

// At position 0 (nMin) the up arrow steps once at the press and the repeats stop.
TEST_F(SkinScrollBarTest, RepeatStopsAtTheTopButTheBottomArrowGoesOnPastTheLastReachablePosition) {
    MakeBar(SBS_VERT, kLength, 0);
    headless->PressMouse(top, At(5));
    headless->RunFor(2000);
    EXPECT_EQ(Codes(), std::vector<UINT>{SB_LINEUP}) << "at nMin the repeat stops";
    headless->ReleaseMouse(top, At(5));
    Pump();

    actions.clear();
    SCROLLINFO si;
    si.fMask = SIF_POS;
    si.nPos = kLastPos;
    bar.SetScrollInfo(&si, TRUE);
    headless->PressMouse(top, At(195));
    headless->RunFor(1000);
    // The count is 1 at the press, 1 at 500 ms and 5 from 600 to 1000 ms. Apply holds the position
    // at 90, so a stop test against nMax 99 never fires.
    EXPECT_EQ(Count(SB_LINEDOWN), 1 + 1 + 5) << "the stop rule tests nMax (99), which the position never reaches";
    headless->ReleaseMouse(top, At(195));
    Pump();
}

// Pressing at 100 in the track pages down. The thumb's offset for position p is p x 157 / 90. At
// 40 the thumb spans 82..99, still above the pointer. At 50 it spans 100..117, covers the pointer,
// and paging stops after 5 steps.
TEST_F(SkinScrollBarTest, AHeldTrackPagesUntilTheThumbReachesThePointerAndPausesOffThePart) {
    MakeBar(SBS_VERT);
    headless->PressMouse(top, At(100));
    headless->RunFor(2000);
    // Pages to 10, 20, 30, 40, 50; at 50 the thumb spans 100..117 and covers the pointer.
    EXPECT_EQ(Count(SB_PAGEDOWN), 5);
    EXPECT_EQ(bar.m_scrollInfo.nPos, 50);
    headless->ReleaseMouse(top, At(100));
    Pump();

    actions.clear();
    // From position 50, pressing at 180 pages once to 60, which moves the thumb to 117..133, still
    // above the pointer.
    headless->PressMouse(top, At(180));
    Pump();
    EXPECT_EQ(Count(SB_PAGEDOWN), 1);
    headless->MoveMouse(top, At(5));  // off the held part: ticks send nothing
    headless->RunFor(1000);
    EXPECT_EQ(Count(SB_PAGEDOWN), 1);
    // The repeat delay has already passed, so back on the held part the next 100 ms tick pages
    // again.
    headless->MoveMouse(top, At(180));
    headless->RunFor(100);
    EXPECT_EQ(Count(SB_PAGEDOWN), 2);
    headless->ReleaseMouse(top, At(180));
    Pump();
}

// Hovering sets the hot part and paints the thumb from column 1 of its cell, and leaving goes back
// to column 0. Hovering sends no scroll actions.
TEST_F(SkinScrollBarTest, TheThumbTurnsHotUnderThePointerAndNormalWhenItLeaves) {
    MakeBar(SBS_VERT);
    headless->MoveMouse(top, At(20));
    Pump();
    EXPECT_EQ(bar.m_nHotPart, kSkinPartThumb);
    EXPECT_EQ(PixelAt(20), Rgb(CellColour(2, 1)));
    headless->MoveMouse(top, POINT{300, 150});  // off the bar
    Pump();
    EXPECT_EQ(bar.m_nHotPart, kSkinPartNone);
    EXPECT_EQ(PixelAt(20), Rgb(CellColour(2, 0)));
    EXPECT_TRUE(actions.empty());
}

// SBM_SETSCROLLINFO stores only the masked fields, without clamping. nPage is not in the mask, so
// it keeps its 10. An lParam of 0 makes both messages return 0 instead of 1.
TEST_F(SkinScrollBarTest, ScrollInfoIsStoredAsGivenAndAnsweredFromTheBarsOwnCopy) {
    MakeBar(SBS_VERT);
    SCROLLINFO in;
    in.fMask = SIF_POS | SIF_RANGE | SIF_TRACKPOS;
    in.nMin = 0;
    in.nMax = 99;
    in.nPos = 500;
    in.nTrackPos = 42;
    EXPECT_EQ(bar.SendMessage(SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&in)), 1);
    SCROLLINFO out;
    out.fMask = SIF_ALL;
    EXPECT_EQ(bar.SendMessage(SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&out)), 1);
    EXPECT_EQ(out.nPos, 500) << "no clamping";
    EXPECT_EQ(out.nPage, 10u);
    EXPECT_EQ(out.nTrackPos, -1) << "the track position is never set from outside";
    EXPECT_EQ(bar.SendMessage(SBM_SETSCROLLINFO, 0, 0), 0);
}

}  // namespace
}  // namespace ostrel::ui::test
