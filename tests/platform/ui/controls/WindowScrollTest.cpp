/*
 * Tests scroll bars in the window layer. It covers how SetScrollInfo clamps page and position, and
 * how setting a range adds or removes WS_VSCROLL or WS_HSCROLL and shrinks the client area. It
 * also covers how borders, edges and bars inset the client rectangle, and how scroll bar controls
 * and flat scroll bar calls behave. The fixture's Plain makes a visible child of the recording
 * class at (10, 10), 200 by 100 by default. ClientOf reads a window's client rectangle, and Range
 * fills a SCROLLINFO for range, page and position.
 */
#include <gmock/gmock.h>

#include "platform/ui/controls/AfxCtrls.h"
#include "tests/platform/ui/controls/ControlsTestSupport.h"

namespace ostrel::ui::test {
namespace {

class WindowScrollTest : public ControlsTest {
protected:
    // Every window made here gets control id 5; tests that make several destroy each one before
    // the next.
    HWND Plain(DWORD style = 0, DWORD exStyle = 0, int w = 200, int h = 100) {
        return Child(top, 5, RECT{10, 10, 10 + w, 10 + h}, WS_CHILD | WS_VISIBLE | style, kRecClass, exStyle);
    }
    static RECT ClientOf(HWND h) {
        RECT r;
        GetClientRect(h, &r);
        return r;
    }
    // fMask always names range, page and position; extra adds flags such as SIF_DISABLENOSCROLL.
    static SCROLLINFO Range(int nMin, int nMax, UINT page, int pos, UINT extra = 0) {
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | extra;
        si.nMin = nMin;
        si.nMax = nMax;
        si.nPage = page;
        si.nPos = pos;
        return si;
    }
};

TEST_F(WindowScrollTest, SetScrollInfoClampsThePageAndThePositionAsThePlatformDoes) {
    HWND w = Plain();
    struct Case {
        SCROLLINFO in;
        int nMin, nMax;
        UINT page;
        int pos;
    };
    const Case cases[] = {
        {Range(0, 99, 10, 95), 0, 99, 10, 90},   // the last page starts at nMax - nPage + 1
        {Range(0, 99, 10, -5), 0, 99, 10, 0},
        {Range(0, 99, 500, 7), 0, 99, 100, 0},   // a page larger than the range is cut to it
        {Range(10, 20, 0, 25), 10, 20, 0, 20},   // no page: up to nMax itself
        {Range(5, 2, 1, 3), 5, 5, 1, 5},         // an inverted range is empty
    };
    // All cases share one window, so each call replaces the previous range, page and position.
    for (const Case& k : cases) {
        // SetScrollInfo returns the position after clamping, e.g. 95 becomes 99 - 10 + 1 = 90.
        const int pos = SetScrollInfo(w, SB_VERT, &k.in, TRUE);
        SCROLLINFO out;
        out.fMask = SIF_ALL;
        ASSERT_TRUE(GetScrollInfo(w, SB_VERT, &out));
        EXPECT_EQ(pos, k.pos);
        EXPECT_EQ(out.nMin, k.nMin);
        EXPECT_EQ(out.nMax, k.nMax);
        EXPECT_EQ(out.nPage, k.page);
        EXPECT_EQ(out.nPos, k.pos);
    }
    // Only the fields named change.
    SCROLLINFO posOnly;
    posOnly.fMask = SIF_POS;
    posOnly.nPos = 3;
    // The last case left the range at 5..5, so a position of 3 is clamped up to 5 even though only
    // SIF_POS is given.
    SetScrollInfo(w, SB_VERT, &posOnly, FALSE);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 5);
    SCROLLINFO none;
    none.fMask = SIF_ALL;
    EXPECT_FALSE(GetScrollInfo(w, SB_HORZ, &none));  // never set, no bar
}

// A bar appears only when the page is smaller than the range and takes 17 pixels from the client
// area. Page 5 over 0..9 shows it, while page 10 covers all ten values and removes it.
// SIF_DISABLENOSCROLL keeps a shown bar even with nothing to scroll.
TEST_F(WindowScrollTest, ABarAppearsWithARangeToScrollAndGoesWithAFrameChange) {
    HWND w = Plain();
    Rec().Clear();
    SCROLLINFO si = Range(0, 9, 5, 0);
    SetScrollInfo(w, SB_VERT, &si, TRUE);
    EXPECT_NE(GetWindowLongPtr(w, GWL_STYLE) & WS_VSCROLL, 0);
    EXPECT_GE(Rec().Count(w, WM_NCCALCSIZE), 1);
    EXPECT_EQ(ClientOf(w).right, 200 - 17);

    si = Range(0, 9, 10, 0);  // everything fits
    SetScrollInfo(w, SB_VERT, &si, TRUE);
    EXPECT_EQ(GetWindowLongPtr(w, GWL_STYLE) & WS_VSCROLL, 0);
    EXPECT_EQ(ClientOf(w).right, 200);

    si = Range(0, 9, 10, 0, SIF_DISABLENOSCROLL);
    // The bar must already be showing for SIF_DISABLENOSCROLL to have one to keep.
    ShowScrollBar(w, SB_VERT, TRUE);
    SetScrollInfo(w, SB_VERT, &si, TRUE);
    EXPECT_NE(GetWindowLongPtr(w, GWL_STYLE) & WS_VSCROLL, 0);  // kept, with nothing to scroll

    si = Range(0, 499, 200, 0);
    SetScrollInfo(w, SB_HORZ, &si, TRUE);
    EXPECT_EQ(ClientOf(w).bottom, 100 - 17);
    // Hiding both bars gives back the full 200 by 100 client area.
    ShowScrollBar(w, SB_BOTH, FALSE);
    EXPECT_EQ(ClientOf(w).right, 200);
    EXPECT_EQ(ClientOf(w).bottom, 100);
}

// The insets add up per side: WS_BORDER gives 1 and WS_EX_CLIENTEDGE 2, so both give 3. With both
// bars added, the client ends at 200 - 3 - 17 = 180 and 100 - 3 - 17 = 80. WS_EX_LEFTSCROLLBAR
// moves the vertical bar's 17 pixels to the left side.
TEST_F(WindowScrollTest, NonClientInsetsFollowTheStyles) {
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
    EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL), 17);
    EXPECT_EQ(GetSystemMetrics(SM_CXBORDER), 1);
    EXPECT_EQ(GetSystemMetrics(SM_CXEDGE), 2);
    struct Case {
        DWORD style;
        DWORD exStyle;
        RECT client;  // in window coordinates
    };
    const Case cases[] = {
        {0, 0, {0, 0, 200, 100}},
        {WS_BORDER, 0, {1, 1, 199, 99}},
        {0, WS_EX_CLIENTEDGE, {2, 2, 198, 98}},
        {WS_BORDER, WS_EX_CLIENTEDGE, {3, 3, 197, 97}},
        {WS_VSCROLL, 0, {0, 0, 183, 100}},
        {WS_HSCROLL, 0, {0, 0, 200, 83}},
        {WS_VSCROLL, WS_EX_LEFTSCROLLBAR, {17, 0, 200, 100}},
        {WS_BORDER | WS_VSCROLL | WS_HSCROLL, WS_EX_CLIENTEDGE, {3, 3, 180, 80}},
    };
    for (const Case& k : cases) {
        HWND w = Plain(k.style, k.exStyle);
        RECT wr, cr;
        GetWindowRect(w, &wr);
        GetClientRect(w, &cr);
        POINT origin{0, 0};
        ClientToScreen(w, &origin);
        // The client origin's offset from the window's corner gives the left and top insets; the
        // client size gives the right and bottom ones.
        EXPECT_EQ(origin.x - wr.left, k.client.left) << k.style << " " << k.exStyle;
        EXPECT_EQ(origin.y - wr.top, k.client.top) << k.style << " " << k.exStyle;
        EXPECT_EQ(cr.right, k.client.right - k.client.left) << k.style << " " << k.exStyle;
        EXPECT_EQ(cr.bottom, k.client.bottom - k.client.top) << k.style << " " << k.exStyle;
        DestroyWindow(w);
    }
}

WNDPROC g_before = nullptr;
// Lets the previous procedure compute the client rectangle first, then trims 30 pixels off its
// right edge. The trim applies only when wParam is nonzero, which is the NCCALCSIZE_PARAMS form.
LRESULT NarrowerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    const LRESULT r = CallWindowProc(g_before, h, m, w, l);
    if (m == WM_NCCALCSIZE && w) reinterpret_cast<NCCALCSIZE_PARAMS*>(l)->rgrc[0].right -= 30;
    return r;
}

// The frame change triggered by SetScrollInfo must pass through the replaced procedure: 200 - 17 -
// 30 = 153.
TEST_F(WindowScrollTest, FrameChangesRunThroughTheWholeSubclassChain) {
    HWND w = Plain();
    g_before = reinterpret_cast<WNDPROC>(SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&NarrowerProc)));
    SCROLLINFO si = Range(0, 9, 5, 0);
    SetScrollInfo(w, SB_VERT, &si, TRUE);
    EXPECT_EQ(ClientOf(w).right, 200 - 17 - 30);
}

// A scroll bar whose subclass keeps its own state, as a skinned bar does.
class OwnStateBar : public CScrollBar {
public:
    // Position and range as this subclass stores them, independent of the control's own state.
    SCROLLINFO mine{};
    int sets = 0;
    // Takes over SBM_SETSCROLLINFO and SBM_GETSCROLLINFO entirely and answers 1 to both; other
    // messages go on to the base control.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == SBM_SETSCROLLINFO) {
            const auto* in = reinterpret_cast<const SCROLLINFO*>(lParam);
            if (in->fMask & SIF_POS) mine.nPos = in->nPos;  // stored as given, no clamping
            if (in->fMask & SIF_RANGE) {
                mine.nMin = in->nMin;
                mine.nMax = in->nMax;
            }
            ++sets;
            return 1;
        }
        if (message == SBM_GETSCROLLINFO) {
            auto* out = reinterpret_cast<SCROLLINFO*>(lParam);
            if (out->fMask & SIF_POS) out->nPos = mine.nPos;
            if (out->fMask & SIF_RANGE) {
                out->nMin = mine.nMin;
                out->nMax = mine.nMax;
            }
            return 1;
        }
        return CScrollBar::WindowProc(message, wParam, lParam);
    }
};

// SetScrollInfo and GetScrollInfo on SB_CTL go through the control's messages. The plain control
// clamps 200 to 99 - 10 + 1 = 90, while the subclass's stored 200 and its return of 1 come back as
// given. Neither the bar's own style bits nor its state are touched.
TEST_F(WindowScrollTest, ScrollBarControlAnswersThroughItsMessagesSoASubclassCanTakeThemOver) {
    CScrollBar plain;
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, RECT{0, 0, 13, 100}, CWnd::FromHandle(top), 101));
    SCROLLINFO si = Range(0, 99, 10, 200);
    EXPECT_EQ(SetScrollInfo(plain.m_hWnd, SB_CTL, &si, TRUE), 90);  // the control's own clamping
    SCROLLINFO out;
    ASSERT_TRUE(plain.GetScrollInfo(&out));
    EXPECT_EQ(out.nPos, 90);
    EXPECT_EQ(out.nPage, 10u);
    EXPECT_EQ(plain.GetStyle() & SBS_VERT, SBS_VERT);

    OwnStateBar bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | SBS_HORZ, RECT{0, 0, 100, 13}, CWnd::FromHandle(top), 100));
    si = Range(0, 99, 10, 200);
    EXPECT_EQ(SetScrollInfo(bar.m_hWnd, SB_CTL, &si, TRUE), 1);
    EXPECT_EQ(bar.sets, 1);
    EXPECT_EQ(bar.mine.nPos, 200);
    ASSERT_TRUE(bar.GetScrollInfo(&out, SIF_POS | SIF_RANGE));
    EXPECT_EQ(out.nPos, 200);
    EXPECT_EQ(out.nMax, 99);
    EXPECT_EQ(GetWindowLongPtr(bar.m_hWnd, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL), 0);
}

// InitializeFlatSB and FlatSB_EnableScrollBar report success while leaving the style, the position
// (2) and the enabled state as they were.
TEST_F(WindowScrollTest, FlatScrollBarCallsChangeNothing) {
    HWND w = Plain();
    SCROLLINFO si = Range(0, 9, 5, 2);
    SetScrollInfo(w, SB_VERT, &si, TRUE);
    const LONG_PTR style = GetWindowLongPtr(w, GWL_STYLE);
    EXPECT_TRUE(InitializeFlatSB(w));
    EXPECT_TRUE(FlatSB_EnableScrollBar(w, SB_BOTH, ESB_DISABLE_BOTH));
    EXPECT_EQ(GetWindowLongPtr(w, GWL_STYLE), style);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 2);
    EXPECT_TRUE(IsWindowEnabled(w));
}

}  // namespace
}  // namespace ostrel::ui::test
