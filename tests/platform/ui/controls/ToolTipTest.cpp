/*
 * Tests the tooltip control through raw messages and through the CToolTipCtrl and CListCtrl
 * wrappers. The ToolTipTest fixture puts one callback tool over the owner child's client rectangle
 * {0, 0, 100, 50}. The owner's hook answers each TTN_NEEDTEXTW with the current answer and logs
 * the request in asked. Relay feeds mouse messages to the tooltip as TTM_RELAYEVENT. The tests
 * then advance the headless clock past the initial delay and check when the text is requested,
 * whether the tip is visible and where it sits on screen.
 */
#include <gmock/gmock.h>

#include <cstring>
#include <string>

#include "platform/ui/controls/AfxCtrls.h"
#include "tests/platform/ui/controls/ControlsTestSupport.h"

namespace ostrel::ui::test {
namespace {

// An arbitrary tool id that must come back as the idFrom of every text request.
constexpr UINT_PTR kToolId = 7;
constexpr UINT kInitialMs = 500;  // the default initial delay

class ToolTipTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        owner = Child(top, 50, RECT{100, 100, 200, 150});
        // The hook answers only TTN_NEEDTEXTW and returns std::nullopt for everything else. It
        // records the tool id and the sender so the tests can check who asked and for which tool.
        Hook(owner, [this](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
            if (m != WM_NOTIFY) return std::nullopt;
            auto* di = reinterpret_cast<NMTTDISPINFO*>(l);
            if (di->hdr.code != TTN_NEEDTEXTW) return std::nullopt;
            asked.push_back(di->hdr.idFrom);
            askedFrom = di->hdr.hwndFrom;
            // Copies at most sizeof szText - 1 bytes, so the last byte of the field is never
            // written by the hook.
            std::strncpy(di->szText, answer.c_str(), sizeof di->szText - 1);
            return 0;
        });
        tip = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASS, "", WS_POPUP, 0, 0, 0, 0, owner,
                             nullptr, nullptr, nullptr);
        ASSERT_NE(tip, nullptr);
        TOOLINFO ti;
        ti.hwnd = owner;
        ti.uId = kToolId;
        // The tool covers owner client x 0..99, so x = 60 stays on the same tool while x = 150 is
        // off every tool.
        ti.rect = RECT{0, 0, 100, 50};
        ti.lpszText = LPSTR_TEXTCALLBACK;
        SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti));
        Pump();
    }
    // Only hwnd, message and lParam are filled; each coordinate is cut to a WORD before packing
    // into lParam.
    void Relay(UINT message, int x, int y) {
        MSG msg;
        msg.hwnd = owner;
        msg.message = message;
        msg.lParam = MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
        SendMessage(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    }
    HWND owner = nullptr;
    HWND tip = nullptr;
    // The text handed out on the next request; tests change it before making the tip show anew.
    std::string answer = "Hello";
    std::vector<UINT_PTR> asked;
    HWND askedFrom = nullptr;
};

// The tip is shown only after the initial delay: 499 ms after the move nothing has been asked, 501
// ms after it the text has been requested once and the tip is visible.
TEST_F(ToolTipTest, IsANativePopUpOfItsOwnerAndAsksForTheTextAfterTheInitialDelay) {
    EXPECT_EQ(GetParent(tip), owner);
    const auto* native = headless->Native(tip);
    ASSERT_NE(native, nullptr);
    EXPECT_TRUE(native->popup) << "drawn on the owner's surface it would lie under the owner's native children";
    EXPECT_EQ(native->ownerTop, top);
    EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    Relay(WM_MOUSEMOVE, 10, 10);
    headless->RunFor(kInitialMs - 1);
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(IsWindowVisible(tip));
    headless->RunFor(2);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], kToolId);
    EXPECT_EQ(askedFrom, tip);
    EXPECT_TRUE(IsWindowVisible(tip));
    EXPECT_EQ(SendMessage(tip, WM_NCHITTEST, 0, 0), HTTRANSPARENT);  // never takes the mouse
    EXPECT_TRUE(headless->Native(tip)->visible);
    EXPECT_NE(GetActiveWindow(), tip);

    // With the tip showing, TTM_UPDATE makes it request the text again without any mouse movement.
    SendMessage(tip, TTM_UPDATE, 0, 0);
    EXPECT_EQ(asked.size(), 2u);  // an update asks again
    Relay(WM_MOUSEMOVE, 60, 10);  // same tool: nothing new
    headless->RunFor(kInitialMs * 2);
    EXPECT_EQ(asked.size(), 2u);
    Relay(WM_LBUTTONDOWN, 60, 10);
    EXPECT_FALSE(IsWindowVisible(tip));
}

// The work area is 900 pixels wide and the top window spans x 300..940. A short tip is placed with
// its left edge at the cursor and its top 20 pixels below the cursor. A tip of sixty 'W'
// characters cannot fit that way, so its right edge is pinned to 900 and it extends left past the
// top window's own left edge.
TEST_F(ToolTipTest, ShowsBelowThePointerOnScreenAndShiftsLeftOverOtherWindowsToStayOnTheWorkArea) {
    constexpr RECT kWorkArea{0, 0, 900, 700};
    headless->SetWorkArea(kWorkArea);
    MoveWindow(top, 300, 100, 640, 480, TRUE);  // the owner's right edge is 40 pixels past the work area's
    struct Case {
        const char* what;
        std::string text;
        POINT at;        // in the owner's client area
        bool pinnedRight;
    };
    const Case cases[] = {
        {"short text, room to the right", "Hello", {10, 10}, false},
        {"long text at the right edge", std::string(60, 'W'), {90, 10}, true},
    };
    for (const Case& c : cases) {
        answer = c.text;
        Relay(WM_MOUSEMOVE, 150, 10);  // off the tool: the next move shows anew
        Relay(WM_MOUSEMOVE, c.at.x, c.at.y);
        headless->RunFor(kInitialMs + 1);
        ASSERT_TRUE(IsWindowVisible(tip)) << c.what;
        RECT shown{};
        GetWindowRect(tip, &shown);
        // The native popup's screen rectangle must match the rectangle the window layer reports.
        EXPECT_EQ(headless->Native(tip)->screenRect.left, shown.left) << c.what;
        POINT cursor = c.at;
        ClientToScreen(owner, &cursor);
        EXPECT_EQ(shown.top, cursor.y + 20) << c.what;
        if (c.pinnedRight) {
            EXPECT_EQ(shown.right, kWorkArea.right) << c.what;
            RECT ownerTop{};
            GetWindowRect(top, &ownerTop);
            EXPECT_LT(shown.left, ownerTop.left) << c.what << ": reaches past the owner's window";
        } else {
            EXPECT_EQ(shown.left, cursor.x) << c.what;
        }
    }
}

// The text field is counted in characters rather than bytes. Seventy-nine two-byte characters must
// produce a wider tip than seventy-eight. A wide work area keeps both tips from being shifted or
// clipped.
TEST_F(ToolTipTest, TheTextFieldHolds79CharactersHoweverManyBytesTheyTake) {
    headless->SetWorkArea(RECT{0, 0, 1920, 1080});
    const auto shownWidth = [&](int characters) {
        answer.clear();
        for (int i = 0; i < characters; ++i) answer += "\xC3\xA9";  // two bytes each
        Relay(WM_MOUSEMOVE, 150, 10);  // off the tool: the next move shows anew
        Relay(WM_MOUSEMOVE, 10, 10);
        headless->RunFor(kInitialMs + 1);
        RECT shown{};
        GetWindowRect(tip, &shown);
        return shown.right - shown.left;
    };
    // Both calls run the lambda, so each measurement first moves off the tool and then shows the
    // tip anew.
    EXPECT_GT(shownWidth(79), shownWidth(78)) << "a field of 80 bytes would cut both to 39";
}

// Three ways the tip stays hidden. An empty answer is requested once but shows nothing. A
// deactivated tooltip never asks at all. Deleting the shown tool hides the tip and leaves zero
// tools.
TEST_F(ToolTipTest, EmptyTextShowsNoTipAndOtherStatesShowNothingEither) {
    answer.clear();
    Relay(WM_MOUSEMOVE, 10, 10);
    headless->RunFor(kInitialMs + 1);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_FALSE(IsWindowVisible(tip));

    answer = "Hello";
    Relay(WM_MOUSEMOVE, 150, 10);  // off every tool
    SendMessage(tip, TTM_ACTIVATE, FALSE, 0);
    Relay(WM_MOUSEMOVE, 10, 10);
    headless->RunFor(kInitialMs * 2);
    // Still one request: while inactive, the move onto the tool over two full delays asks nothing.
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_FALSE(IsWindowVisible(tip));

    SendMessage(tip, TTM_ACTIVATE, TRUE, 0);
    // Moving off the tool first makes the next move count as a new entry onto it after
    // reactivation.
    Relay(WM_MOUSEMOVE, 150, 10);
    Relay(WM_MOUSEMOVE, 10, 10);
    headless->RunFor(kInitialMs + 1);
    EXPECT_TRUE(IsWindowVisible(tip));
    TOOLINFO ti;
    ti.hwnd = owner;
    ti.uId = kToolId;
    SendMessage(tip, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
    EXPECT_FALSE(IsWindowVisible(tip));
    EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
}

// TTDT_AUTOMATIC sets the initial delay to 2000 ms here, so the tip appears between 1999 and 2001
// ms. It then hides within 20000 ms more, ten times the delay.
TEST_F(ControlsTest, ToolTipWrapperShowsAFixedTextAfterTheAutomaticDelay) {
    CWnd* owner = CWnd::FromHandle(Child(top, 60, RECT{10, 10, 60, 40}));
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(owner));
    tip.Activate(TRUE);
    EXPECT_EQ(tip.GetToolCount(), 0);
    RECT client{0, 0, 50, 30};
    tip.AddTool(owner, "Play", &client, 1);
    tip.UpdateTipText("Pause", owner, 1);
    tip.SetDelayTime(TTDT_AUTOMATIC, 2000);
    EXPECT_EQ(tip.GetToolCount(), 1);
    EXPECT_EQ(tip.GetParent(), owner);
    EXPECT_TRUE(headless->Native(tip.GetSafeHwnd())->popup);

    MSG msg;
    msg.hwnd = owner->GetSafeHwnd();
    msg.message = WM_MOUSEMOVE;
    msg.lParam = MAKELPARAM(5, 5);
    tip.RelayEvent(&msg);
    headless->RunFor(1999);
    EXPECT_FALSE(tip.IsWindowVisible());
    headless->RunFor(2);
    EXPECT_TRUE(tip.IsWindowVisible());
    headless->RunFor(20000);             // automatic: it hides after ten times the delay
    EXPECT_FALSE(tip.IsWindowVisible());
}

// A list whose tools are its rows, as the player's recordings list has them.
class RowTipList : public CListCtrl {
public:
    std::vector<UINT_PTR> asked;
    // Makes each list cell its own tool, with uId = row * 100 + column; row 3, column 0 gives 300.
    // Points off an item label return -1, meaning no tool. The tool rectangle is the whole client
    // area, so tools differ only by uId.
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* info) const override {
        LVHITTESTINFO hit;
        hit.pt = point;
        SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        if (!(hit.flags & LVHT_ONITEMLABEL)) return -1;
        info->hwnd = m_hWnd;
        info->uId = static_cast<UINT_PTR>(hit.iItem * 100 + hit.iSubItem);
        info->lpszText = LPSTR_TEXTCALLBACK;
        GetClientRect(&info->rect);
        return static_cast<INT_PTR>(info->uId);
    }
    // Answers the tooltip's text request itself, logging the tool id, before the list's own
    // handling sees it.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == TTN_NEEDTEXTW) {
            auto* di = reinterpret_cast<NMTTDISPINFO*>(lParam);
            asked.push_back(di->hdr.idFrom);
            std::snprintf(di->szText, sizeof di->szText, "path %d", static_cast<int>(di->hdr.idFrom));
            return 0;
        }
        return CListCtrl::WindowProc(message, wParam, lParam);
    }
};

// Moving the pointer onto row 3 and then row 0 triggers one hit test and one text request per new
// tool. Moving below the last row asks nothing.
TEST_F(ControlsTest, FrameworkTooltipsAskTheHitTestAndThenTheTextForEachNewTool) {
    RowTipList list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{10, 10, 230, 210}, CWnd::FromHandle(top), 1012));
    list.InsertColumn(0, "File", LVCFMT_LEFT, 201);
    for (int i = 0; i < 5; ++i) list.InsertItem(i, "row");
    list.EnableToolTips(TRUE);
    RECT row{};
    list.GetItemRect(3, &row, LVIR_BOUNDS);
    const int height = row.bottom - row.top;
    Pump();

    // The list sits at y = 10 in the top window and row rectangles are in list coordinates, so 10
    // + row.top + 2 lands 2 pixels inside row 3.
    headless->MoveMouse(top, POINT{20, 10 + row.top + 2});
    Pump();
    headless->RunFor(kInitialMs + 1);
    ASSERT_EQ(list.asked.size(), 1u);
    EXPECT_EQ(list.asked[0], 300u);

    // Row 3 minus three row heights is row 0, so the new tool is 0 * 100 + 0 = 0.
    headless->MoveMouse(top, POINT{20, 10 + row.top - 3 * height + 2});  // row 0: tool 0
    Pump();
    headless->RunFor(kInitialMs + 1);
    ASSERT_EQ(list.asked.size(), 2u);
    EXPECT_EQ(list.asked[1], 0u);

    // The list spans top-window y 10..210, so y = 200 is inside the list but below the five rows.
    headless->MoveMouse(top, POINT{20, 200});  // below the rows: no tool, no tip
    Pump();
    headless->RunFor(kInitialMs * 4);
    EXPECT_EQ(list.asked.size(), 2u);
    list.DestroyWindow();
}

}  // namespace
}  // namespace ostrel::ui::test
