/*
 * Checks how synthetic mouse, keyboard, focus and wheel input from `headless` is routed to
 * windows, by pumping messages and inspecting what Rec() logged for each window. The fixture
 * builds a top-level window, gives it a child at (10,10)-(60,40), pumps once, and then clears the
 * log, so each test sees only the messages its own steps cause. The tests then cover hit testing,
 * double clicks, mouse capture, leave and hover tracking, focus and key sequences, wheel routing,
 * and a window destroyed inside its own handler. Points given to `headless` are in `top` client
 * coordinates.
 */
#include <gmock/gmock.h>

#include "tests/platform/ui/core/UiTestSupport.h"

namespace ostrel::ui::test {
namespace {

using ::testing::ElementsAre;

class InputTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        top = Top(100, 100, 300, 200);
        button = Child(top, 1, RECT{10, 10, 60, 40});
        Pump();
        Rec().Clear();
    }
    // Returns the point packed in lParam of the latest logged `m` for `h`, or (-999,-999) when
    // none was logged, so a missing message fails the assertion rather than dereferencing null.
    POINT LastPoint(HWND h, UINT m) {
        const Logged* l = Rec().Last(h, m);
        return l ? POINT{GET_X_LPARAM(l->lParam), GET_Y_LPARAM(l->lParam)} : POINT{-999, -999};
    }
    HWND top = nullptr;
    HWND button = nullptr;
};

TEST_F(InputTest, MouseMessagesGoToTheTopmostWindowInClientCoordinates) {
    HWND over = Child(top, 2, RECT{30, 20, 80, 50});  // created later: below `button`
    // (35,25) lies inside both children: `button` spans 10..60 by 10..40 and `over` spans 30..80
    // by 20..50.
    headless->Click(top, POINT{35, 25});
    Pump();
    EXPECT_THAT(Rec().MessagesOf(button, {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}),
                ElementsAre(WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP));
    // Client coordinates are relative to the child: 35-10=25 and 25-10=15.
    EXPECT_EQ(LastPoint(button, WM_LBUTTONUP).x, 25);
    EXPECT_EQ(LastPoint(button, WM_LBUTTONUP).y, 15);
    EXPECT_EQ(Rec().Last(button, WM_LBUTTONDOWN)->wParam & MK_LBUTTON, MK_LBUTTON);
    EXPECT_EQ(Rec().Count(over, WM_LBUTTONDOWN), 0);
    // (70,45) is inside `over` only.
    headless->Click(top, POINT{70, 45});
    Pump();
    EXPECT_EQ(Rec().Count(over, WM_LBUTTONDOWN), 1);
    POINT cursor;
    GetCursorPos(&cursor);
    // The cursor is reported in screen coordinates: `top`'s client origin is at (100,100), so
    // 100+70=170 and 100+45=145.
    EXPECT_EQ(cursor.x, 170);
    EXPECT_EQ(cursor.y, 145);
    EXPECT_EQ(WindowFromPoint(POINT{170, 145}), over);
}

TEST_F(InputTest, DisabledAndTransparentWindowsLetClicksThroughToWhatIsBelow) {
    HWND label = Child(top, 2, RECT{100, 10, 150, 40});
    // The hook handles only WM_NCHITTEST and returns nullopt for every other message, leaving
    // those to the normal procedure.
    Hook(label, [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_NCHITTEST) return HTTRANSPARENT;  // a static without SS_NOTIFY
        return std::nullopt;
    });
    EnableWindow(button, FALSE);
    struct Case {
        POINT at;
        HWND expected;
    };
    // The three points fall on the disabled button, on the transparent label, and on bare client
    // area; each should reach `top` alone.
    for (const Case k : {Case{POINT{20, 20}, top}, Case{POINT{120, 20}, top}, Case{POINT{200, 150}, top}}) {
        Rec().Clear();
        headless->Click(top, k.at);
        Pump();
        EXPECT_EQ(Rec().Count(k.expected, WM_LBUTTONDOWN), 1) << k.at.x;
        EXPECT_EQ(Rec().Count(button, WM_LBUTTONDOWN), 0);
        EXPECT_EQ(Rec().Count(label, WM_LBUTTONDOWN), 0);
    }
    EnableWindow(button, TRUE);
    Rec().Clear();
    headless->Click(top, POINT{20, 20});
    Pump();
    EXPECT_EQ(Rec().Count(button, WM_LBUTTONDOWN), 1);
    // A disabled top-level window (under a modal dialog) takes no input at all.
    EnableWindow(top, FALSE);
    Rec().Clear();
    headless->Click(top, POINT{20, 20});
    headless->TypeKey(top, 'A', 'a');
    Pump();
    // Either nothing was logged, or none of the click or key messages reached `top` or its child.
    EXPECT_TRUE(Rec().log.empty() || Rec().Count(button, WM_LBUTTONDOWN) + Rec().Count(top, WM_LBUTTONDOWN) +
                                             Rec().Count(top, WM_KEYDOWN) == 0);
}

TEST_F(InputTest, DoubleClicksOnlyForClassesThatAskForThem) {
    // Only `dbl` uses kRecDblClass, the class that asks for double clicks.
    HWND dbl = Child(top, 2, RECT{100, 10, 150, 40}, WS_CHILD | WS_VISIBLE, kRecDblClass);
    for (HWND h : {button, dbl}) {
        POINT at = h == button ? POINT{20, 20} : POINT{120, 20};
        Rec().Clear();
        headless->Click(top, at);
        headless->AdvanceClock(100);
        // The second click comes 100 ms later and (2,1) away from the first; for `dbl` it is
        // expected to arrive as WM_LBUTTONDBLCLK.
        headless->Click(top, POINT{at.x + 2, at.y + 1});
        headless->Click(top, at);  // a third click is a new first click
        Pump();
        if (h == dbl) {
            EXPECT_THAT(Rec().MessagesOf(h, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
                        ElementsAre(WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN));
        } else {
            EXPECT_EQ(Rec().Count(h, WM_LBUTTONDBLCLK), 0);
            // Without the class style, all three clicks arrive as plain button-downs.
            EXPECT_EQ(Rec().Count(h, WM_LBUTTONDOWN), 3);
        }
    }
    // Too slow is two single clicks.
    headless->AdvanceClock(1000);
    Rec().Clear();
    headless->Click(top, POINT{120, 20});
    // One millisecond over the double-click time, so the second click counts as a new first click.
    headless->AdvanceClock(GetDoubleClickTime() + 1);
    headless->Click(top, POINT{120, 20});
    Pump();
    EXPECT_EQ(Rec().Count(dbl, WM_LBUTTONDBLCLK), 0);
}

TEST_F(InputTest, CaptureTakesTheMouseEverywhereUntilReleased) {
    HWND other = Child(top, 2, RECT{100, 10, 150, 40});
    // SetCapture returns the previous capture holder, and nothing held the capture yet.
    EXPECT_EQ(SetCapture(button), nullptr);
    EXPECT_EQ(GetCapture(), button);
    // The capture also sets `grabbed` on the native window, which is what delivers moves made
    // outside it.
    EXPECT_TRUE(headless->Native(top)->grabbed);
    headless->MoveMouse(top, POINT{120, 20});
    // Both moves reach `button`, including this one outside the native window.
    headless->MoveMouse(top, POINT{-40, 400});  // outside the native window, under a grab
    Pump();
    EXPECT_EQ(Rec().Count(button, WM_MOUSEMOVE), 2);
    EXPECT_EQ(Rec().Count(other, WM_MOUSEMOVE), 0);
    // -40-10=-50 and 400-10=390: coordinates stay relative to the capturing child, even when
    // negative.
    EXPECT_EQ(LastPoint(button, WM_MOUSEMOVE).x, -50);
    EXPECT_EQ(LastPoint(button, WM_MOUSEMOVE).y, 390);
    // Capture moves: the loser hears of it.
    SetCapture(other);
    EXPECT_EQ(Rec().Count(button, WM_CAPTURECHANGED), 1);
    // The loser's WM_CAPTURECHANGED carries the new holder in lParam.
    EXPECT_EQ(Rec().Last(button, WM_CAPTURECHANGED)->lParam, reinterpret_cast<LPARAM>(other));
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(headless->Native(top)->grabbed);
    EXPECT_EQ(Rec().Count(other, WM_CAPTURECHANGED), 1);
}

TEST_F(InputTest, CaptureIsLostWhenFocusLeavesOrTheGrabBreaks) {
    for (int way = 0; way < 3; ++way) {
        // Each pass first restores focus and capture, because the previous pass ended both.
        headless->Focus(top, true);
        SetCapture(button);
        Rec().Clear();
        if (way == 0) headless->Focus(top, false);
        if (way == 1) headless->BreakGrab(top);
        // The predicate returns false at once, so the loop exits immediately; entering it is still
        // enough to cancel the capture.
        if (way == 2) RunModalLoop([] { return false; });  // a modal loop takes the input
        // In all three cases the holder gets WM_CANCELMODE first and then WM_CAPTURECHANGED.
        EXPECT_THAT(Rec().MessagesOf(button, {WM_CANCELMODE, WM_CAPTURECHANGED}),
                    ElementsAre(WM_CANCELMODE, WM_CAPTURECHANGED))
            << way;
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

TEST_F(InputTest, LeaveAndHoverTracking) {
    HWND other = Child(top, 2, RECT{100, 10, 150, 40});
    TRACKMOUSEEVENT tme;
    // Not over the window: the leave comes at once.
    tme.dwFlags = TME_LEAVE;
    tme.hwndTrack = button;
    TrackMouseEvent(&tme);
    Pump();
    EXPECT_EQ(Rec().Count(button, WM_MOUSELEAVE), 1);

    // Over it: hover after the hover time, leave when the pointer moves to another window.
    headless->MoveMouse(top, POINT{20, 20});
    Pump();
    tme.dwFlags = TME_LEAVE | TME_HOVER;
    tme.dwHoverTime = 100;
    TrackMouseEvent(&tme);
    headless->AdvanceClock(99);
    Pump();
    EXPECT_EQ(Rec().Count(button, WM_MOUSEHOVER), 0);
    // After 99 of the 100 ms hover time, the next timer is due in exactly 1 ms.
    EXPECT_EQ(core::MillisecondsUntilNextTimer(), 1);
    headless->AdvanceClock(1);
    Pump();
    EXPECT_EQ(Rec().Count(button, WM_MOUSEHOVER), 1);
    EXPECT_EQ(LastPoint(button, WM_MOUSEHOVER).x, 10);
    // (120,20) lies over `other`, at 100..150 by 10..40, so `button` gets its second leave.
    headless->MoveMouse(top, POINT{120, 20});
    Pump();
    EXPECT_EQ(Rec().Count(button, WM_MOUSELEAVE), 2);
    EXPECT_THAT(Rec().MessagesOf(button, {WM_MOUSELEAVE}), ElementsAre(WM_MOUSELEAVE, WM_MOUSELEAVE));
    // Returns the index of the first entry for `h` and `m`, or the log size when there is none.
    auto index = [&](HWND h, UINT m) {
        for (size_t i = 0; i < Rec().log.size(); ++i) {
            if (Rec().log[i].hwnd == h && Rec().log[i].message == m) return i;
        }
        return Rec().log.size();
    };
    // Finds the last WM_MOUSELEAVE that `button` received, to compare its position in the log with
    // `other`'s first move.
    size_t lastLeave = 0;
    for (size_t i = 0; i < Rec().log.size(); ++i) {
        if (Rec().log[i].hwnd == button && Rec().log[i].message == WM_MOUSELEAVE) lastLeave = i;
    }
    EXPECT_LT(lastLeave, index(other, WM_MOUSEMOVE)) << "the leave comes before the other window's move";

    // Leaving the native window, and a modal loop opening, both end tracking with a leave.
    tme.dwFlags = TME_LEAVE;
    tme.hwndTrack = other;
    TrackMouseEvent(&tme);
    headless->LeaveWindow(top);
    Pump();
    EXPECT_EQ(Rec().Count(other, WM_MOUSELEAVE), 1);
    // Moves back over `other` so that tracking can start again.
    headless->MoveMouse(top, POINT{120, 20});
    Pump();
    TrackMouseEvent(&tme);
    // Tracking set up just before is ended by the loop opening, which sends the second leave.
    RunModalLoop([] { return false; });
    EXPECT_EQ(Rec().Count(other, WM_MOUSELEAVE), 2);
    headless->MoveMouse(top, POINT{200, 100});
    Pump();
    // With tracking over, moving off `other` adds no further leave.
    EXPECT_EQ(Rec().Count(other, WM_MOUSELEAVE), 2) << "tracking ended with its leave";
}

TEST_F(InputTest, TheWindowHoldingTheCaptureHearsNoLeaveUntilTheCaptureEnds) {
    TRACKMOUSEEVENT tme;
    tme.dwFlags = TME_LEAVE;
    tme.hwndTrack = button;
    headless->MoveMouse(top, POINT{20, 20});
    Pump();
    TrackMouseEvent(&tme);
    SetCapture(button);
    // `button`'s client origin is (10,10), so this move reaches it at x 190.
    headless->MoveMouse(top, POINT{200, 150});  // away from the button, which still gets the moves
    Pump();
    EXPECT_EQ(Rec().Count(button, WM_MOUSELEAVE), 0);
    EXPECT_EQ(LastPoint(button, WM_MOUSEMOVE).x, 190);
    ReleaseCapture();
    headless->MoveMouse(top, POINT{201, 150});
    Pump();
    // ReleaseCapture alone sends no leave; the next move does.
    EXPECT_EQ(Rec().Count(button, WM_MOUSELEAVE), 1) << "the first move after the capture brings the leave";

    // Another window's capture does not keep a tracked window's leave back.
    headless->MoveMouse(top, POINT{20, 20});
    Pump();
    TrackMouseEvent(&tme);
    // `other` is created only after `button`'s tracking has started.
    HWND other = Child(top, 2, RECT{100, 10, 150, 40});
    SetCapture(other);
    headless->MoveMouse(top, POINT{120, 20});
    Pump();
    // The capture belongs to `other`, so `button`'s leave is not held back.
    EXPECT_EQ(Rec().Count(button, WM_MOUSELEAVE), 2);
    ReleaseCapture();
}

TEST_F(InputTest, FocusMessagesAndKeys) {
    headless->Focus(top, true);
    Rec().Clear();
    SetFocus(button);
    EXPECT_EQ(GetFocus(), button);
    // Sequence lists the focus messages in order, across windows: `top` loses focus before
    // `button` gains it.
    EXPECT_EQ(Rec().Sequence({WM_SETFOCUS, WM_KILLFOCUS}),
              (std::vector<std::pair<HWND, UINT>>{{top, WM_KILLFOCUS}, {button, WM_SETFOCUS}}));
    Rec().Clear();
    // Key input goes to the focus window `button`, not to `top`, which the events are sent to.
    headless->TypeKey(top, 'A', 'a');
    headless->PressKey(top, VK_MENU);
    headless->TypeKey(top, VK_LEFT);
    headless->ReleaseKey(top, VK_MENU);
    Pump();
    // 'A' gives down, char and up; holding Alt turns its own press and Left's down into
    // WM_SYSKEYDOWN; Left's up and Alt's release give the two WM_SYSKEYUP; Left has no character,
    // so no WM_CHAR.
    EXPECT_THAT(Rec().MessagesOf(button, {WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN, WM_SYSKEYUP}),
                ElementsAre(WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSKEYUP));
    EXPECT_EQ(Rec().Last(button, WM_CHAR)->wParam, static_cast<WPARAM>('a'));
    EXPECT_EQ(Rec().Count(top, WM_KEYDOWN), 0);

    headless->PressKey(top, VK_SHIFT);
    Pump();
    // The high bit of GetKeyState is set while the key is down, which makes the result negative.
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    headless->ReleaseKey(top, VK_SHIFT);
    Pump();
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);

    // Focus leaves the native window: the focus window hears of it, and gets focus back after.
    Rec().Clear();
    // `button` keeps the focus role while the native window is unfocused, so refocusing restores
    // it.
    headless->Focus(top, false);
    EXPECT_EQ(Rec().Count(button, WM_KILLFOCUS), 1);
    headless->Focus(top, true);
    EXPECT_EQ(GetFocus(), button);
    EXPECT_EQ(Rec().Count(button, WM_SETFOCUS), 1);
}

TEST_F(InputTest, TheWheelGoesToTheWindowUnderThePointerThenUpItsParents) {
    // No focus is set in this test; the wheel event is routed by the pointer at (20,20), over
    // `button`.
    headless->Wheel(top, POINT{20, 20}, -120);
    Pump();
    EXPECT_EQ(Rec().Count(button, WM_MOUSEWHEEL), 1);
    // The delta reaches the parent unchanged.
    EXPECT_EQ(Rec().Count(top, WM_MOUSEWHEEL), 1) << "passed on by the default procedure";
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(Rec().Last(top, WM_MOUSEWHEEL)->wParam), -120);
}

TEST_F(InputTest, AWindowDestroyedInItsOwnMouseHandlerLeavesNoStaleInputState) {
    // The handler takes capture, focus and leave/hover tracking, then destroys its own window
    // before returning, so every piece of input state points at a dead handle.
    Hook(button, [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_LBUTTONDOWN) {
            SetCapture(h);
            SetFocus(h);
            TRACKMOUSEEVENT t;
            t.dwFlags = TME_LEAVE | TME_HOVER;
            t.hwndTrack = h;
            TrackMouseEvent(&t);
            DestroyWindow(h);
            return 0;
        }
        return std::nullopt;
    });
    headless->Click(top, POINT{20, 20});
    headless->AdvanceClock(1000);
    // (200,150) is bare client area of `top`, outside where the button was.
    headless->MoveMouse(top, POINT{200, 150});
    Pump();
    EXPECT_FALSE(IsWindow(button));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    // The only move after the destruction is the one to (200,150), and it arrives at `top`.
    EXPECT_EQ(Rec().Count(top, WM_MOUSEMOVE), 1) << "input goes on to what is under the pointer";
}

}  // namespace
}  // namespace ostrel::ui::test
