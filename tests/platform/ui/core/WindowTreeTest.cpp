/*
 * Checks the window tree through the recording procedure. It covers the order and parameters of
 * the messages sent by creation, SetWindowPos, style writes and destruction, and how parent,
 * sibling and owner links answer queries. It also checks how non-client insets shape client
 * rectangles and point mapping, and that dead handles make later calls fail. Each test runs on
 * UiTest's fresh headless layer, so handles and the log never carry over. Most tests clear the log
 * just before the step under test, so earlier creation messages don't match.
 */
#include <gmock/gmock.h>

#include "tests/platform/ui/core/UiTestSupport.h"

namespace ostrel::ui::test {
namespace {

using ::testing::ElementsAre;

class WindowTreeTest : public UiTest {};

TEST_F(WindowTreeTest, CreationSendsItsMessagesInThePlatformsOrder) {
    HWND top = Top();
    // Clearing after the top-level window exists leaves only the child's creation in the log,
    // including the one notification its parent receives.
    Rec().Clear();
    HWND child = Child(top, 7, RECT{10, 20, 110, 70});
    ASSERT_NE(child, nullptr);
    EXPECT_THAT(Rec().MessagesOf(child),
                ElementsAre(WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW,
                            WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED));
    // MAKELPARAM packs width low and height high: the RECT {10,20,110,70} gives 100 by 50, and
    // WM_MOVE carries the top-left 10, 20.
    EXPECT_EQ(Rec().Last(child, WM_SIZE)->lParam, MAKELPARAM(100, 50));
    EXPECT_EQ(Rec().Last(child, WM_MOVE)->lParam, MAKELPARAM(10, 20));
    EXPECT_EQ(Rec().Count(top, WM_PARENTNOTIFY), 1);
}

TEST_F(WindowTreeTest, CreateAnswersCanRefuseTheWindow) {
    HWND top = Top();
    Hook(nullptr, nullptr);
    // A class whose WM_CREATE answers -1.
    static bool refuse = true;
    WNDCLASS wc;
    wc.lpszClassName = "TestRefusing";
    // The lambda captures nothing so it converts to the procedure pointer type, which is why it
    // reads refuse from static storage.
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_CREATE && refuse) return -1;
        return DefWindowProc(h, m, w, l);
    };
    RegisterClass(&wc);
    // Answering -1 to WM_CREATE makes creation return null, and the next check shows no half-made
    // child is left under top.
    EXPECT_EQ(CreateWindowEx(0, "TestRefusing", "", WS_CHILD, 0, 0, 5, 5, top, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetWindow(top, GW_CHILD), nullptr);
    // An unregistered class name also yields a null handle.
    EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", WS_CHILD, 0, 0, 5, 5, top, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(WindowTreeTest, TreeQueriesAndControlIds) {
    HWND top = Top();
    HWND a = Child(top, 1, RECT{0, 0, 10, 10});
    HWND b = Child(top, 2, RECT{0, 0, 10, 10});
    HWND inner = Child(a, 3, RECT{0, 0, 5, 5});
    EXPECT_EQ(GetParent(a), top);
    EXPECT_EQ(GetParent(top), nullptr);
    EXPECT_EQ(GetDlgItem(top, 2), b);
    // GetDlgItem searches only direct children, so inner, id 3 under a, is not found from top.
    EXPECT_EQ(GetDlgItem(top, 3), nullptr);  // not a direct child
    EXPECT_EQ(GetDlgCtrlID(inner), 3);
    // Sibling order starts at the first-created child, so GW_CHILD gives a and GW_HWNDNEXT steps
    // to b.
    EXPECT_EQ(GetWindow(top, GW_CHILD), a);  // created first, so on top
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_TRUE(IsChild(top, inner));
    EXPECT_EQ(GetAncestor(inner, GA_ROOT), top);

    // SetParent returns the previous parent, and after the move a has no children left.
    EXPECT_EQ(SetParent(inner, b), a);
    EXPECT_EQ(GetParent(inner), b);
    EXPECT_EQ(GetWindow(a, GW_CHILD), nullptr);
    // inner now sits under b, so making b its child would form a cycle; SetParent refuses and
    // returns null.
    EXPECT_EQ(SetParent(b, inner), nullptr) << "a window cannot become its own descendant";
}

TEST_F(WindowTreeTest, StylesAreReadAndWrittenLive) {
    HWND top = Top();
    HWND c = Child(top, 1, RECT{0, 0, 10, 10}, WS_CHILD | WS_VISIBLE | WS_BORDER);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtr(c, GWL_STYLE)) & WS_BORDER, WS_BORDER);
    Rec().Clear();
    // A GWL_STYLE write is bracketed by the changing and changed pair, and the stored value is
    // exactly what was written.
    SetWindowLongPtr(c, GWL_STYLE, static_cast<LONG_PTR>(WS_CHILD | WS_VISIBLE));
    EXPECT_THAT(Rec().MessagesOf(c), ElementsAre(WM_STYLECHANGING, WM_STYLECHANGED));
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtr(c, GWL_STYLE)), WS_CHILD | WS_VISIBLE);
    SetWindowLongPtr(c, GWL_EXSTYLE, static_cast<LONG_PTR>(WS_EX_CLIENTEDGE));
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtr(c, GWL_EXSTYLE)), WS_EX_CLIENTEDGE);
    SetWindowLongPtr(c, GWLP_USERDATA, 1234);
    EXPECT_EQ(GetWindowLongPtr(c, GWLP_USERDATA), 1234);
    // Changing GWLP_ID re-keys the window for GetDlgItem on its parent.
    SetWindowLongPtr(c, GWLP_ID, 99);
    EXPECT_EQ(GetDlgItem(top, 99), c);
}

TEST_F(WindowTreeTest, SetWindowPosSendsItsMessagesInOrderAndKeepsNegativePositions) {
    HWND top = Top();
    HWND c = Child(top, 1, RECT{0, 0, 50, 50});
    // Each case starts from the window the previous case left, so SWP_NOSIZE and SWP_NOMOVE keep
    // the earlier size or position.
    struct Case {
        int x, y, w, h;
        UINT flags;
        std::vector<UINT> messages;
        RECT expected;  // window rectangle in the parent's client coordinates
    };
    // Case 1 gives -5+60=55 and -7+40=33; case 2 keeps 60 by 40 at 3,4, so 63,44; case 3 keeps 3,4
    // and sizes to 20 by 10; case 4's negative size ends as an empty rectangle at 1,2.
    const std::vector<Case> cases = {
        {-5, -7, 60, 40, SWP_NOZORDER,
         {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}, {-5, -7, 55, 33}},
        {3, 4, 0, 0, SWP_NOZORDER | SWP_NOSIZE, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE}, {3, 4, 63, 44}},
        {0, 0, 20, 10, SWP_NOZORDER | SWP_NOMOVE,
         {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_SIZE}, {3, 4, 23, 14}},
        {1, 2, -30, -40, SWP_NOZORDER,
         {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}, {1, 2, 1, 2}},
    };
    for (const auto& k : cases) {
        Rec().Clear();
        // Only the five geometry messages are compared; SWP_NOSIZE drops WM_NCCALCSIZE and
        // WM_SIZE, SWP_NOMOVE drops WM_MOVE.
        SetWindowPos(c, nullptr, k.x, k.y, k.w, k.h, k.flags);
        EXPECT_EQ(Rec().MessagesOf(c, {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
                  k.messages);
        RECT r;
        GetWindowRect(c, &r);
        // GetWindowRect is in screen coordinates; mapping the top-left through the parent's client
        // origin lets expectations stay parent-relative.
        POINT tl{r.left, r.top};
        ScreenToClient(top, &tl);
        EXPECT_EQ(tl.x, k.expected.left);
        EXPECT_EQ(tl.y, k.expected.top);
        EXPECT_EQ(r.right - r.left, k.expected.right - k.expected.left);
        EXPECT_EQ(r.bottom - r.top, k.expected.bottom - k.expected.top);
    }
}

TEST_F(WindowTreeTest, NonClientInsetsShapeTheClientRectangleAndPointMapping) {
    HWND top = Top(100, 50);
    HWND c = Child(top, 1, RECT{10, 20, 110, 120}, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL, kRecClass,
                   WS_EX_CLIENTEDGE);
    RECT client;
    GetClientRect(c, &client);
    // That is 100 - 6 - 17 = 77 wide and 100 - 6 = 94 high.
    EXPECT_EQ(client.right, 100 - 2 * 3 - 17);  // border 1 + client edge 2 each side, scroll bar 17
    EXPECT_EQ(client.bottom, 100 - 2 * 3);
    RECT window;
    GetWindowRect(c, &window);
    // The borderless top popup sits at 100,50, so the child's 10,20 lands at screen 110,70.
    EXPECT_EQ(window.left, 110);
    EXPECT_EQ(window.top, 70);
    POINT p{0, 0};
    ClientToScreen(c, &p);
    // The client origin lies inside the 3-pixel inset: 110+3, 70+3.
    EXPECT_EQ(p.x, 113);
    EXPECT_EQ(p.y, 73);
    POINT q{5, 5};
    // Client 5,5 is window-relative 8,8; adding the child's position 10,20 in top's client space
    // gives 18,28.
    MapWindowPoints(c, top, &q, 1);
    EXPECT_EQ(q.x, 18);
    EXPECT_EQ(q.y, 28);
}

TEST_F(WindowTreeTest, DestroyWindowOrdersItsMessagesAndInvalidatesHandles) {
    HWND top = Top();
    HWND a = Child(top, 1, RECT{0, 0, 10, 10});
    HWND a1 = Child(a, 2, RECT{0, 0, 5, 5});
    HWND b = Child(top, 3, RECT{0, 0, 10, 10});
    Rec().Clear();
    EXPECT_TRUE(DestroyWindow(a));
    // WM_DESTROY runs parent first, then descendants, while WM_NCDESTROY unwinds child before
    // parent; the sibling b gets neither.
    EXPECT_EQ(Rec().Sequence({WM_DESTROY, WM_NCDESTROY}),
              (std::vector<std::pair<HWND, UINT>>{{a, WM_DESTROY}, {a1, WM_DESTROY}, {a1, WM_NCDESTROY},
                                                  {a, WM_NCDESTROY}}));
    EXPECT_FALSE(IsWindow(a));
    EXPECT_FALSE(IsWindow(a1));
    EXPECT_TRUE(IsWindow(b));
    EXPECT_FALSE(DestroyWindow(a));
    // Calls on the dead handle fail without touching anything.
    RECT r{1, 2, 3, 4};
    EXPECT_FALSE(GetClientRect(a, &r));
    EXPECT_EQ(SendMessage(a, WM_USER, 0, 0), 0);
    EXPECT_FALSE(ShowWindow(a, SW_SHOW));
    // Destroying a also removed id 1 from its parent's lookup.
    EXPECT_EQ(GetDlgItem(top, 1), nullptr);
}

TEST_F(WindowTreeTest, OwnedPopupsGoBeforeTheirOwner) {
    HWND top = Top();
    HWND c = Child(top, 1, RECT{0, 0, 10, 10});
    // A WS_POPUP given a child as parent becomes owned by that child, not contained in it, as the
    // next check shows.
    HWND tip = CreateWindowEx(0, kRecClass, "tip", WS_POPUP, 0, 0, 20, 10, c, nullptr, nullptr, nullptr);
    HWND unrelated = Top();
    EXPECT_EQ(GetParent(tip), c) << "a popup's parent is its owner";
    Rec().Clear();
    // Destroying top takes c and the popup c owns, but leaves the unrelated second top-level
    // window.
    DestroyWindow(top);
    EXPECT_FALSE(IsWindow(tip));
    EXPECT_TRUE(IsWindow(unrelated));
    const auto destroyed = Rec().Sequence({WM_DESTROY});
    ASSERT_FALSE(destroyed.empty());
    // The owned popup receives the first WM_DESTROY, before the tree that owns it.
    EXPECT_EQ(destroyed.front().first, tip);
}

TEST_F(WindowTreeTest, DestroyWindowIsSafeAgainstReentry) {
    HWND top = Top();
    HWND a = Child(top, 1, RECT{0, 0, 10, 10});
    HWND a1 = Child(a, 2, RECT{0, 0, 5, 5});
    int destroys = 0;
    // While a1's destruction is in progress, the hook re-enters DestroyWindow on the parent, on a1
    // itself and on the root.
    Hook(a1, [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_DESTROY) {
            ++destroys;
            DestroyWindow(a);    // the parent, already on its way out
            DestroyWindow(a1);   // itself
            DestroyWindow(top);  // the whole tree, from inside
        }
        return std::nullopt;
    });
    DestroyWindow(a);
    // The hook ran once, so no nested call sent a1 a second WM_DESTROY, yet the nested root
    // destroy still completed.
    EXPECT_EQ(destroys, 1);
    EXPECT_FALSE(IsWindow(a));
    EXPECT_FALSE(IsWindow(a1));
    EXPECT_FALSE(IsWindow(top));
    EXPECT_EQ(Rec().Count(a1, WM_NCDESTROY), 1);
}

TEST_F(WindowTreeTest, WindowTextAndCloseDefaults) {
    HWND top = Top();
    // Seven ASCII bytes plus six escaped bytes make a 13-byte text.
    SetWindowText(top, "Ostrel \xE5\x9C\xB0\xE5\x9B\xBE");
    char buffer[8];
    // Seven bytes and the terminator fill the 8-byte buffer; the length query below still reports
    // all 13, so both count bytes.
    EXPECT_EQ(GetWindowText(top, buffer, sizeof buffer), 7);  // truncated, terminated
    EXPECT_EQ(GetWindowTextLength(top), 13);
    // The backend's native window carries the full title unchanged.
    EXPECT_EQ(headless->Native(top)->title, "Ostrel \xE5\x9C\xB0\xE5\x9B\xBE");
    // With no hook, WM_CLOSE reaches DefWindowProc, whose default destroys the window.
    SendMessage(top, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(top));
}

}  // namespace
}  // namespace ostrel::ui::test
