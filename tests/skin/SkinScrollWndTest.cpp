// The scroll-bar frame around a plain child window: where the bars and
// "LIMIT" go for each kind of window, how scroll actions reach the window and
// its state comes back, and how the wrapping ends with the window.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/controls/CommCtrl.h"
#include "skin/SkinScrollWnd.h"
#include "tests/platform/ui/core/UiTestSupport.h"
#include "tests/skin/SkinTestSupport.h"

namespace ostrel::ui::test {
namespace {

using skin::test::CellColour;
using skin::test::kCell;
using skin::test::MakeScrollSkin;
using skin::test::Rgb;

// This is the same id a dialog template would give the list. The frame takes the id over while it
// wraps the window.
constexpr int kWrappedId = 1012;
// The wrapped window's place in the dialog, 220 x 400; every rectangle below is checked against
// it.
constexpr RECT kPlace{400, 10, 620, 410};  // 220 x 400 in the dialog

// Bumped by each CountedFrame destructor. The tests expect exactly one per wrapped window.
int g_framesDeleted = 0;

class CountedFrame : public CSkinScrollWnd {
public:
    ~CountedFrame() override { ++g_framesDeleted; }
};

// Maps the window's screen rectangle into relativeTo's client coordinates; both corners are mapped
// as two POINTs.
RECT RectIn(HWND hwnd, HWND relativeTo) {
    RECT r;
    GetWindowRect(hwnd, &r);
    MapWindowPoints(nullptr, relativeTo, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Formats a rectangle as "left,top WxH" so a mismatch prints a readable place and size.
std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top);
}

class SkinScrollWndTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        InitCommonControls();
        dialog = Top(0, 0, 800, 600);
        skin = MakeScrollSkin();
        g_framesDeleted = 0;
    }
    void TearDown() override {
        // A test may already have destroyed the dialog, as the First::Dialog case does.
        if (IsWindow(dialog)) DestroyWindow(dialog);
        DeleteObject(skin);
        UiTest::TearDown();
    }

    // A child window as a dialog template makes it, then wrapped.
    void Wrap(DWORD style, DWORD exStyle = 0) {
        wrapped = Child(dialog, kWrappedId, kPlace, WS_CHILD | WS_VISIBLE | style, kRecClass, exStyle);
        ASSERT_NE(wrapped, nullptr);
        // The frame is made with new and never deleted here; the counter checks that it goes away
        // with the window.
        frame = new CountedFrame;
        ASSERT_TRUE(frame->SkinWindow(CWnd::FromHandle(wrapped), skin));
        frameWindow = frame->m_hWnd;
        Pump();  // the posted re-layout
    }
    // extra lets a case add flags such as SIF_DISABLENOSCROLL. The state is set on the wrapped
    // window's own bars, and the frame copies it from there.
    void SetWrappedState(int axis, int nMax, UINT nPage, int nPos, UINT extra = 0) {
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | extra;
        si.nMax = nMax;
        si.nPage = nPage;
        si.nPos = nPos;
        SetScrollInfo(wrapped, axis, &si, TRUE);
    }
    // The frame's child windows are found by id.
    HWND Limit() const { return GetDlgItem(frameWindow, CSkinScrollWnd::kLimitId); }
    HWND VBar() const { return GetDlgItem(frameWindow, CSkinScrollWnd::kVScrollId); }
    HWND HBar() const { return GetDlgItem(frameWindow, CSkinScrollWnd::kHScrollId); }
    // This reads the WS_VISIBLE style bit rather than calling IsWindowVisible, so the parents'
    // visibility does not affect it.
    bool Shown(HWND h) const { return (GetWindowLongPtr(h, GWL_STYLE) & WS_VISIBLE) != 0; }

    HWND dialog = nullptr;
    HWND wrapped = nullptr;
    HWND frameWindow = nullptr;
    CountedFrame* frame = nullptr;  // deletes itself with the wrapped window
    HBITMAP skin = nullptr;
};

// Without scroll styles there are no bars, so the wrapped window and LIMIT both fill the 220 x 400
// frame. The hook procedure is installed with the frame pointer in GWLP_USERDATA, and the bar
// width comes from the skin's cell.
TEST_F(SkinScrollWndTest, WrappingPutsTheFrameInTheWindowsPlaceAndTheWindowInsideLimit) {
    Wrap(0);
    EXPECT_EQ(GetDlgItem(dialog, kWrappedId), frameWindow) << "the frame takes the window's id";
    EXPECT_EQ(Describe(RectIn(frameWindow, dialog)), Describe(kPlace));
    char name[32];
    GetWindowText(frameWindow, name, sizeof name);
    EXPECT_STREQ(name, "SkinScrollBarFrame");
    GetWindowText(Limit(), name, sizeof name);
    EXPECT_STREQ(name, "LIMIT");
    EXPECT_EQ(GetParent(wrapped), Limit());
    EXPECT_EQ(GetWindow(Limit(), GW_CHILD), wrapped);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtr(wrapped, GWLP_WNDPROC)), &SkinScrollHookProc);
    EXPECT_EQ(GetWindowLongPtr(wrapped, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(frame));
    EXPECT_EQ(frame->m_nBarWidth, kCell);
    EXPECT_EQ(Describe(RectIn(wrapped, frameWindow)), "0,0 220x400");
    EXPECT_EQ(Describe(RectIn(Limit(), frameWindow)), "0,0 220x400") << "no bar: LIMIT fills the frame";
    EXPECT_FALSE(Shown(VBar()));
    EXPECT_FALSE(Shown(HBar()));
    EXPECT_EQ(frame->m_nCornerType, CSkinScrollWnd::kNoCorner);
}

// LIMIT loses a cell (13) on each side that carries a bar, while the wrapped window keeps its full
// 220 x 400 inside LIMIT. The window's own bars therefore fall outside LIMIT and are clipped. The
// skinned bars start a cell from the frame's edge and run past it by their 63-pixel width.
TEST_F(SkinScrollWndTest, BarsAndLimitTakeTheirPlacesForEachKindOfWindow) {
    struct Case {
        const char* name;
        DWORD style;
        DWORD exStyle;
        const char* limit;
        const char* wrappedInLimit;
        const char* vbar;  // null: hidden
        const char* hbar;
        int corner;
    };
    const Case cases[] = {
        {"vertical bar only", WS_VSCROLL, 0, "0,0 207x400", "0,0 220x400", "207,0 63x400", nullptr,
         CSkinScrollWnd::kNoCorner},
        {"horizontal bar only", WS_HSCROLL, 0, "0,0 220x387", "0,0 220x400", nullptr, "0,387 220x63",
         CSkinScrollWnd::kNoCorner},
        {"both bars", WS_VSCROLL | WS_HSCROLL, 0, "0,0 207x387", "0,0 220x400", "207,0 63x387", "0,387 207x63",
         CSkinScrollWnd::kCornerRight},
        // With the bar on the left the window stays at the frame's edge and LIMIT starts a cell in;
        // the vertical bar fills that cell and the horizontal one starts after it.
        {"both bars, vertical on the left", WS_VSCROLL | WS_HSCROLL, WS_EX_LEFTSCROLLBAR, "13,0 207x387",
         "-13,0 220x400", "0,0 63x387", "13,387 207x63", CSkinScrollWnd::kCornerLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Wrap(c.style, c.exStyle);
        EXPECT_EQ(Describe(RectIn(Limit(), frameWindow)), c.limit);
        EXPECT_EQ(Describe(RectIn(wrapped, Limit())), c.wrappedInLimit);
        EXPECT_EQ(Shown(VBar()), c.vbar != nullptr);
        if (c.vbar) {
            EXPECT_EQ(Describe(RectIn(VBar(), frameWindow)), c.vbar);
        }
        EXPECT_EQ(Shown(HBar()), c.hbar != nullptr);
        if (c.hbar) {
            EXPECT_EQ(Describe(RectIn(HBar(), frameWindow)), c.hbar);
        }
        EXPECT_EQ(frame->m_nCornerType, c.corner);
        RECT client;
        GetClientRect(wrapped, &client);
        EXPECT_EQ(client.right, (c.style & WS_VSCROLL) ? 220 - kCell : 220) << "the client stops a cell short";
        EXPECT_EQ(client.bottom, (c.style & WS_HSCROLL) ? 400 - kCell : 400);
        // Destroying the wrapped window must delete its frame once. The counter is then reset so
        // the next case, wrapped again under the same id, starts from zero.
        DestroyWindow(wrapped);
        EXPECT_EQ(g_framesDeleted, 1);
        g_framesDeleted = 0;
    }
}

// The corner is cell 8 of the skin: column 0 when the vertical bar is on the right and column 1
// when it is on the left. It fills the 13 x 13 square where the two bars meet.
TEST_F(SkinScrollWndTest, TheCornerCellIsPaintedOnTheSideOfTheVerticalBar) {
    Wrap(WS_VSCROLL | WS_HSCROLL);
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_EQ(Pixel(dialog, kPlace.right - 1, kPlace.bottom - 1), Rgb(CellColour(8, 0)));
    EXPECT_EQ(Pixel(dialog, kPlace.right - kCell, kPlace.bottom - kCell), Rgb(CellColour(8, 0)));
    EXPECT_EQ(Pixel(dialog, kPlace.right - 5, 100), Rgb(CellColour(3, 0))) << "the vertical bar's track";
    DestroyWindow(wrapped);

    Wrap(WS_VSCROLL | WS_HSCROLL, WS_EX_LEFTSCROLLBAR);
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_EQ(Pixel(dialog, kPlace.left, kPlace.bottom - 1), Rgb(CellColour(8, 1)));
    EXPECT_EQ(Pixel(dialog, kPlace.left + 5, 100), Rgb(CellColour(3, 0))) << "the vertical bar's track, on the left";
}

// WS_BORDER and WS_EX_CLIENTEDGE move from the window to the frame. The frame's border and edge
// then shrink the room inside, so the window loses 2 x (border + edge) in each direction.
TEST_F(SkinScrollWndTest, TheFrameTakesOverBorderAndClientEdgeAndToolWindowsStayOnTop) {
    Wrap(WS_BORDER, WS_EX_CLIENTEDGE);
    EXPECT_NE(GetWindowLongPtr(frameWindow, GWL_STYLE) & WS_BORDER, 0);
    EXPECT_NE(GetWindowLongPtr(frameWindow, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
    EXPECT_EQ(GetWindowLongPtr(wrapped, GWL_STYLE) & WS_BORDER, 0);
    EXPECT_EQ(GetWindowLongPtr(wrapped, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
    const int inset = 2 * (GetSystemMetrics(SM_CXBORDER) + GetSystemMetrics(SM_CXEDGE));
    RECT r = RectIn(wrapped, Limit());
    EXPECT_EQ(r.right - r.left, 220 - inset);
    EXPECT_EQ(r.bottom - r.top, 400 - inset);
    EXPECT_EQ(GetWindowLongPtr(frameWindow, GWL_EXSTYLE) & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST), 0);
    DestroyWindow(wrapped);

    // A tool window's frame gets both WS_EX_TOOLWINDOW and WS_EX_TOPMOST; the frame without them
    // shows neither.
    Wrap(0, WS_EX_TOOLWINDOW);
    EXPECT_EQ(GetWindowLongPtr(frameWindow, GWL_EXSTYLE) & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST),
              WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
}

TEST_F(SkinScrollWndTest, ThumbTrackingIsForwardedWithoutReadBackAndEveryOtherActionIsReadBack) {
    Wrap(0);
    std::vector<std::pair<WPARAM, LPARAM>> heard;
    // The window scrolls itself and repaints at once, erasing, inside the forwarded message.
    Hook(wrapped, [&](HWND h, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
        if (m != WM_VSCROLL) return std::nullopt;
        heard.emplace_back(w, l);
        SCROLLINFO si;
        si.fMask = SIF_POS;
        // SB_LINEDOWN advances one from the current position; every other code jumps to the
        // position in HIWORD.
        si.nPos = LOWORD(w) == SB_LINEDOWN ? GetScrollPos(h, SB_VERT) + 1 : HIWORD(w);
        SetScrollInfo(h, SB_VERT, &si, TRUE);
        RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        return 0;
    });
    // Setting the state and erasing lets the frame copy nMax 99 and show its vertical bar before
    // the actions are sent.
    SetWrappedState(SB_VERT, 99, 10, 0);
    InvalidateRect(wrapped, nullptr, TRUE);
    Pump();
    ASSERT_TRUE(Shown(VBar()));
    ASSERT_EQ(frame->m_wndVScroll.m_scrollInfo.nMax, 99);

    // SB_THUMBTRACK is forwarded with lParam 0. The frame's bar keeps nPos 0 even though the
    // window erases inside the call, so that erase does not copy the state back.
    SendMessage(frameWindow, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 30), reinterpret_cast<LPARAM>(VBar()));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, MAKEWPARAM(SB_THUMBTRACK, 30));
    EXPECT_EQ(heard[0].second, 0) << "as from the window's own bar";
    EXPECT_EQ(GetScrollPos(wrapped, SB_VERT), 30);
    EXPECT_EQ(frame->m_wndVScroll.m_scrollInfo.nPos, 0) << "no read-back, not even from the erase inside";

    // SB_THUMBPOSITION and SB_LINEDOWN are read back after forwarding, so the bar follows the
    // window's 40 and then 41. The internal-change flag is cleared again afterwards.
    SendMessage(frameWindow, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 40), reinterpret_cast<LPARAM>(VBar()));
    EXPECT_EQ(frame->m_wndVScroll.m_scrollInfo.nPos, 40);
    SendMessage(frameWindow, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), reinterpret_cast<LPARAM>(VBar()));
    EXPECT_EQ(frame->m_wndVScroll.m_scrollInfo.nPos, 41);
    EXPECT_FALSE(frame->m_bInternalChange);
}

// Erasing the wrapped window makes the frame copy a changed scroll state and enable its bar
// according to that state.
TEST_F(SkinScrollWndTest, EraseSyncCopiesAChangedStateAndEnablesTheBarByIt) {
    Wrap(0);
    SetWrappedState(SB_VERT, 99, 10, 5);
    InvalidateRect(wrapped, nullptr, TRUE);
    Pump();
    EXPECT_EQ(frame->m_wndVScroll.m_scrollInfo.nPos, 5);
    EXPECT_TRUE(IsWindowEnabled(VBar()));

    // A range smaller than the page, the bar kept: disabled.
    SetWrappedState(SB_VERT, 5, 10, 0, SIF_DISABLENOSCROLL);
    InvalidateRect(wrapped, nullptr, TRUE);
    Pump();
    EXPECT_EQ(frame->m_wndVScroll.m_scrollInfo.nMax, 5);
    EXPECT_FALSE(IsWindowEnabled(VBar()));

    // An unchanged state is not copied: a bar enabled by hand stays so.
    EnableWindow(VBar(), TRUE);
    InvalidateRect(wrapped, nullptr, TRUE);
    Pump();
    EXPECT_TRUE(IsWindowEnabled(VBar()));
}

// Every kSyncMs the frame copies a changed state, except into a bar marked as dragging. Erasing
// copies into it anyway.
TEST_F(SkinScrollWndTest, TheTimerSyncSkipsADraggedBarButTheEraseSyncDoesNot) {
    Wrap(0);
    SetWrappedState(SB_VERT, 99, 10, 0);
    InvalidateRect(wrapped, nullptr, TRUE);
    Pump();
    ASSERT_TRUE(Shown(VBar()));

    SetWrappedState(SB_VERT, 99, 10, 20);
    headless->RunFor(CSkinScrollWnd::kSyncMs);
    EXPECT_EQ(frame->m_wndVScroll.m_scrollInfo.nPos, 20) << "the timer copies a changed state";

    frame->m_wndVScroll.m_bDragging = TRUE;
    SetWrappedState(SB_VERT, 99, 10, 30);
    headless->RunFor(CSkinScrollWnd::kSyncMs);
    EXPECT_EQ(frame->m_wndVScroll.m_scrollInfo.nPos, 20);
    InvalidateRect(wrapped, nullptr, TRUE);
    Pump();
    EXPECT_EQ(frame->m_wndVScroll.m_scrollInfo.nPos, 30);
    frame->m_wndVScroll.m_bDragging = FALSE;
}

// A width of 0 is not passed on, so the window keeps 220 x 400. A 180 x 300 size reaches both
// LIMIT and the window.
TEST_F(SkinScrollWndTest, ResizingTheFramePassesOnlyANonEmptySizeToTheWindow) {
    Wrap(0);
    MoveWindow(frameWindow, kPlace.left, kPlace.top, 0, 300, TRUE);
    Pump();
    EXPECT_EQ(Describe(RectIn(wrapped, Limit())), "0,0 220x400");
    MoveWindow(frameWindow, kPlace.left, kPlace.top, 180, 300, TRUE);
    Pump();
    EXPECT_EQ(Describe(RectIn(wrapped, Limit())), "0,0 180x300");
    EXPECT_EQ(Describe(RectIn(Limit(), frameWindow)), "0,0 180x300");
}

TEST_F(SkinScrollWndTest, DestroyingTheWindowGivesItBackToItsParentAtTheFramesPlaceAndEndsTheFrame) {
    Wrap(WS_VSCROLL);
    HWND parentAtDestroy = nullptr;
    RECT placeAtDestroy{};
    WNDPROC procAtDestroy = nullptr;
    // The hook only records the window's parent, place and procedure at WM_DESTROY and lets the
    // message go on.
    Hook(wrapped, [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_DESTROY) {
            parentAtDestroy = GetParent(h);
            placeAtDestroy = RectIn(h, dialog);
            procAtDestroy = reinterpret_cast<WNDPROC>(GetWindowLongPtr(h, GWLP_WNDPROC));
        }
        return std::nullopt;
    });
    DestroyWindow(wrapped);
    EXPECT_EQ(parentAtDestroy, dialog);
    EXPECT_EQ(Describe(placeAtDestroy), Describe(kPlace));
    // By then the window is back under the dialog at the frame's place, and its procedure is
    // RecordingProc again.
    EXPECT_EQ(procAtDestroy, &RecordingProc) << "the hook is gone before the window's own procedure hears WM_DESTROY";
    EXPECT_FALSE(IsWindow(frameWindow));
    EXPECT_EQ(g_framesDeleted, 1);
    // Once the frame is gone, no window in the dialog carries the id.
    EXPECT_EQ(GetDlgItem(dialog, kWrappedId), nullptr);
}

// A procedure put on the window after it was wrapped.
WNDPROC g_innerProc = nullptr;
// Counts messages that reach OuterProc, which sits above the frame's hook in the chain.
int g_outerCalls = 0;
// Forwards every message to the procedure it replaced, which is the frame's hook.
LRESULT OuterProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    ++g_outerCalls;
    return CallWindowProc(g_innerProc, h, m, w, l);
}

// Whichever of the window, the frame or the dialog is destroyed first, neither window may survive
// and the frame must be deleted exactly once. The dialog is made again after the First::Dialog
// case.
TEST_F(SkinScrollWndTest, EveryOrderOfDestructionEndsTheFrameOnce) {
    enum class First { Window, Frame, Dialog, WindowSubclassedAgain };
    for (const First first : {First::Window, First::Frame, First::Dialog, First::WindowSubclassedAgain}) {
        SCOPED_TRACE(static_cast<int>(first));
        if (!IsWindow(dialog)) dialog = Top(0, 0, 800, 600);
        Wrap(WS_VSCROLL | WS_HSCROLL);
        // Reset after wrapping, so only deletions caused by this case are counted.
        g_framesDeleted = 0;
        switch (first) {
            case First::Window:
                DestroyWindow(wrapped);
                break;
            case First::Frame:
                DestroyWindow(frameWindow);
                break;
            case First::Dialog:
                DestroyWindow(dialog);
                break;
            case First::WindowSubclassedAgain:
                // Subclassed after wrapping: the hook cannot take itself out, so it
                // stays in the chain and passes every message on, to the last.
                g_outerCalls = 0;
                g_innerProc = reinterpret_cast<WNDPROC>(
                    SetWindowLongPtr(wrapped, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&OuterProc)));
                Rec().Clear();
                DestroyWindow(wrapped);
                // WM_NCDESTROY reaches the window exactly once through the chain, and OuterProc
                // sees at least two messages on the way.
                EXPECT_EQ(Rec().Count(wrapped, WM_NCDESTROY), 1);
                EXPECT_GE(g_outerCalls, 2);
                break;
        }
        // The pump runs any posted cleanup before the checks.
        Pump();
        EXPECT_FALSE(IsWindow(wrapped));
        EXPECT_FALSE(IsWindow(frameWindow));
        EXPECT_EQ(g_framesDeleted, 1);
    }
}

}  // namespace
}  // namespace ostrel::ui::test
