/*
 * Drives an owner-drawn button and two kinds of static control through the headless mouse and
 * keyboard, then checks what their parent was told. ButtonTest creates the button in SetUp, pumps
 * its creation messages and clears the log, so each test starts with an empty record. Draws and
 * Clicks read that record, which the ControlsTest hook fills as WM_CTLCOLORBTN, WM_DRAWITEM and
 * WM_COMMAND arrive. Both helpers count everything logged since the last clear, which is why tests
 * clear seen between phases. The static tests use the base fixture and create their own children.
 */
#include <gmock/gmock.h>

#include "platform/ui/gdi/ResourcePictures.h"
#include "tests/platform/ui/controls/ControlsTestSupport.h"

namespace ostrel::ui::test {
namespace {

using ::testing::ElementsAre;

constexpr int kButtonId = 1006;
// Parent client coordinates for a 62 by 62 button. Inside is (30, 310) and Outside is (102, 310),
// which is 20 pixels past the right edge.
constexpr RECT kButtonRect{20, 300, 82, 362};

class ButtonTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        button = Child(top, kButtonId, kButtonRect, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, WC_BUTTON);
        ASSERT_NE(button, nullptr);
        // Pumping before the clear drops the creation paint, so tests see only the draws they
        // cause.
        Pump();
        seen.clear();
    }
    POINT Inside() const { return POINT{kButtonRect.left + 10, kButtonRect.top + 10}; }
    POINT Outside() const { return POINT{kButtonRect.right + 20, kButtonRect.top + 10}; }
    // Each draw as (action, pressed), checking that WM_CTLCOLORBTN with the same DC came first.
    std::vector<std::pair<UINT, bool>> Draws() {
        std::vector<std::pair<UINT, bool>> out;
        for (size_t i = 0; i < seen.size(); ++i) {
            if (seen[i].message != WM_DRAWITEM) continue;
            // EXPECT_GT records a failure but does not return, so the i > 0 guard below is what
            // keeps seen[i - 1] in range for a draw logged first.
            EXPECT_GT(i, 0u);
            if (i > 0) {
                EXPECT_EQ(seen[i - 1].message, WM_CTLCOLORBTN);
                EXPECT_EQ(seen[i - 1].from, button);
                EXPECT_EQ(seen[i - 1].dc, seen[i].dc);
            }
            EXPECT_EQ(seen[i].ctlType, ODT_BUTTON);
            EXPECT_EQ(seen[i].id, static_cast<UINT>(kButtonId));
            EXPECT_EQ(seen[i].from, button);
            // Only ODS_SELECTED, the pressed look, is kept here. Other state bits such as
            // ODS_FOCUS are checked directly where a test needs them.
            out.emplace_back(seen[i].itemAction, (seen[i].itemState & ODS_SELECTED) != 0);
        }
        return out;
    }
    int Clicks() {
        int n = 0;
        // Only BN_CLICKED from this button with kButtonId counts, so other commands in the log are
        // ignored.
        for (const Seen& s : Of(WM_COMMAND)) n += (s.code == BN_CLICKED && s.id == kButtonId && s.from == button) ? 1 : 0;
        return n;
    }
    HWND button = nullptr;
};

TEST_F(ButtonTest, PressCapturesShowsPressedWhileInsideAndClicksOnReleaseInside) {
    // Focus is given and its repaint cleared first, so the press draw is the only one logged and
    // it carries ODS_FOCUS.
    SetFocus(button);
    Pump();
    seen.clear();
    headless->MoveMouse(top, Inside());
    headless->PressMouse(top, Inside());
    Pump();
    EXPECT_EQ(GetCapture(), button);
    EXPECT_THAT(Draws(), ElementsAre(std::pair<UINT, bool>(ODA_SELECT, true)));
    // The press redraw has both bits because the button already had focus.
    EXPECT_EQ(Of(WM_DRAWITEM).back().itemState, ODS_SELECTED | ODS_FOCUS);

    seen.clear();
    // The two moves outside give a single released draw, because the look changes only when the
    // pointer crosses the edge. Moving back inside draws pressed, and the release inside draws
    // released: false, true, false.
    headless->MoveMouse(top, Outside());
    headless->MoveMouse(top, Outside());
    headless->MoveMouse(top, Inside());
    headless->ReleaseMouse(top, Inside());
    Pump();
    EXPECT_THAT(Draws(), ElementsAre(std::pair<UINT, bool>(ODA_SELECT, false), std::pair<UINT, bool>(ODA_SELECT, true),
                                     std::pair<UINT, bool>(ODA_SELECT, false)));
    EXPECT_EQ(Clicks(), 1);
    EXPECT_EQ(GetCapture(), nullptr);
    // The click comes after the button was drawn released.
    EXPECT_EQ(seen.back().message, static_cast<UINT>(WM_COMMAND));

    seen.clear();
    // Here the press is inside and the release is outside, so capture is still let go but no click
    // is sent.
    headless->MoveMouse(top, Inside());
    headless->PressMouse(top, Inside());
    headless->MoveMouse(top, Outside());
    headless->ReleaseMouse(top, Outside());
    Pump();
    EXPECT_EQ(Clicks(), 0);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ButtonTest, QuickSecondPressIsAnotherClickAndSpaceClicksToo) {
    headless->Click(top, Inside());
    headless->Click(top, Inside());  // arrives as a double click
    Pump();
    // Each press and release inside counts, so the second press, though it arrives as a double
    // click, still adds a click.
    EXPECT_EQ(Clicks(), 2);

    seen.clear();
    SetFocus(button);
    // Space down draws the button pressed but sends nothing; the click waits for key up.
    headless->PressKey(top, VK_SPACE, ' ');
    Pump();
    EXPECT_EQ(Clicks(), 0);
    EXPECT_THAT(Draws(), ElementsAre(std::pair<UINT, bool>(ODA_SELECT, true)));
    headless->ReleaseKey(top, VK_SPACE);
    Pump();
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(ButtonTest, EveryPaintAsksTheParentForColoursThenHasItDrawTheWholeButton) {
    InvalidateRect(button, nullptr, TRUE);
    // UpdateWindow paints at once, so the log can be read without a Pump.
    UpdateWindow(button);
    EXPECT_THAT(Draws(), ElementsAre(std::pair<UINT, bool>(ODA_DRAWENTIRE, false)));
    const Seen draw = Of(WM_DRAWITEM).back();
    // The item rectangle is in the button's own client coordinates, from (0, 0) to (62, 62).
    EXPECT_EQ(draw.rc.left, 0);
    EXPECT_EQ(draw.rc.top, 0);
    EXPECT_EQ(draw.rc.right, kButtonRect.right - kButtonRect.left);
    EXPECT_EQ(draw.rc.bottom, kButtonRect.bottom - kButtonRect.top);

    seen.clear();
    // Disabling repaints with ODS_DISABLED, and a click on the disabled button then yields no
    // BN_CLICKED.
    EnableWindow(button, FALSE);
    UpdateWindow(button);
    ASSERT_FALSE(Of(WM_DRAWITEM).empty());
    EXPECT_EQ(Of(WM_DRAWITEM).back().itemState & ODS_DISABLED, ODS_DISABLED);
    seen.clear();
    headless->Click(top, Inside());
    Pump();
    EXPECT_EQ(Clicks(), 0);
}

TEST_F(ControlsTest, StaticTakesTheMouseOnlyWithNotify) {
    // The plain static spans y 10..30 and the notifying one spans y 50..70, so the clicks at (20,
    // 20) and (20, 60) each land on one of them.
    HWND plain = Child(top, 1018, RECT{10, 10, 70, 30}, WS_CHILD | WS_VISIBLE | SS_LEFT, WC_STATIC);
    HWND notify = Child(top, 1008, RECT{10, 50, 70, 70}, WS_CHILD | WS_VISIBLE | SS_NOTIFY, WC_STATIC);
    Pump();
    // Both the recorder and the log are cleared so the counts below cover only this click.
    Rec().Clear();
    seen.clear();
    headless->Click(top, POINT{20, 20});
    Pump();
    EXPECT_EQ(Rec().Count(top, WM_LBUTTONDOWN), 1);  // through the plain static to its parent
    EXPECT_TRUE(Of(WM_COMMAND).empty());

    Rec().Clear();
    headless->Click(top, POINT{20, 60});
    Pump();
    // With SS_NOTIFY the static keeps the press itself: top gets no WM_LBUTTONDOWN, only the
    // STN_CLICKED command.
    EXPECT_EQ(Rec().Count(top, WM_LBUTTONDOWN), 0);
    ASSERT_EQ(Of(WM_COMMAND).size(), 1u);
    EXPECT_EQ(Of(WM_COMMAND)[0].code, STN_CLICKED);
    EXPECT_EQ(Of(WM_COMMAND)[0].from, notify);
    EXPECT_NE(plain, nullptr);
}

// The About box names its icon in its template: the static loads it by that name.
TEST_F(ControlsTest, AnIconStaticShowsTheIconItsTextNames) {
    // With SS_ICON the window text is read as the icon's resource name. At (30, 40) the icon's
    // top-left pixel lands on parent pixel (30, 40).
    HWND icon = CreateWindowEx(0, WC_STATIC, "#128", WS_CHILD | WS_VISIBLE | SS_ICON, 30, 40, 20, 20, top,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(1100)), nullptr, nullptr);
    ASSERT_NE(icon, nullptr);
    Pump();
    ASSERT_NE(SendMessage(icon, STM_GETICON, 0, 0), 0);
    EXPECT_EQ(Pixel(top, 30, 40), 0xFF0000u) << "the icon's opaque red pixel";
    // The neighbouring pixel must differ, so a match at (30, 40) cannot come from a uniform fill
    // of the control.
    EXPECT_NE(Pixel(top, 31, 40), 0xFF0000u);

    // An icon set by the caller replaces it and stays the caller's.
    HICON own = LoadIcon(nullptr, MAKEINTRESOURCE(128));
    SendMessage(icon, STM_SETICON, reinterpret_cast<WPARAM>(own), 0);
    EXPECT_EQ(SendMessage(icon, STM_GETICON, 0, 0), reinterpret_cast<LRESULT>(own));
    // The window is destroyed before the icon, so a static that freed its icon on destruction
    // would make DestroyIcon fail.
    DestroyWindow(icon);
    EXPECT_TRUE(DestroyIcon(own));

    // A name that does not resolve still creates the window, but with no icon.
    HWND missing = CreateWindowEx(0, WC_STATIC, "#999", WS_CHILD | WS_VISIBLE | SS_ICON, 60, 40, 20, 20, top,
                                  nullptr, nullptr, nullptr);
    Pump();
    EXPECT_EQ(SendMessage(missing, STM_GETICON, 0, 0), 0) << "no such icon: nothing shown";
}

}  // namespace
}  // namespace ostrel::ui::test
