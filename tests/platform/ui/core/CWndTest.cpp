/*
 * Tests the CWnd object layer over native windows. It covers message maps and their chaining to
 * base classes, subclassing of existing windows and chaining to their former procedures, and
 * reflection of notifications and owner-draw messages to the sending control. It also covers
 * PreTranslateMessage filtering up the parent chain, object lifetime inside handlers, temporary
 * wrappers, row-height requests, the point carried by the current message, and WM_NOTIFY entries
 * matched by sender id. Handlers append to the shared g_calls log, which the fixture clears in
 * SetUp so each test checks only the order of its own calls. Messages that fall through reach the
 * recording procedure, whose per-window counts come from Rec.
 */
#include <gmock/gmock.h>

#include <memory>

#include "platform/ui/core/CWnd.h"
#include "platform/ui/gdi/CDC.h"
#include "platform/ui/gdi/Gdi.h"
#include "tests/platform/ui/core/UiTestSupport.h"

namespace ostrel::ui::test {
namespace {

using ::testing::ElementsAre;

// Global so that member handlers and captureless lambdas installed as window procedures can all
// log into one ordered list.
std::vector<std::string> g_calls;

class CBaseWnd : public CWnd {
public:
    bool preSubclassed = false;

protected:
    // Records that the hook run while an object is attached to its window was called, both on
    // Create and on subclassing.
    void PreSubclassWindow() override { preSubclassed = true; }
    LRESULT OnOne(WPARAM, LPARAM) {
        g_calls.push_back("base one");
        return 1;
    }
    LRESULT OnTwo(WPARAM, LPARAM) {
        g_calls.push_back("base two");
        return 2;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseWnd, CWnd)
    ON_MESSAGE(WM_USER + 1, &CBaseWnd::OnOne)
    ON_MESSAGE(WM_USER + 2, &CBaseWnd::OnTwo)
END_MESSAGE_MAP()

class CDerivedWnd : public CBaseWnd {
public:
    int created = 0;

protected:
    LRESULT OnTwo(WPARAM, LPARAM) {
        g_calls.push_back("derived two");
        return 20;
    }
    LRESULT OnThree(WPARAM w, LPARAM l) {
        g_calls.push_back("derived three");
        // Default() hands the message on and returns 0 here, so wParam 4 and lParam 5 give 9.
        return Default() + static_cast<LRESULT>(w) + l;
    }
    // Counts WM_CREATE to show the object is attached before creation messages arrive.
    int OnCreate(LPCREATESTRUCT cs) {
        ++created;
        return CWnd::OnCreate(cs);
    }
    // Adds WS_CLIPCHILDREN to every window this class creates; the test reads it back from the
    // style.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override {
        cs.style |= WS_CLIPCHILDREN;
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

// The derived map's WM_USER + 2 entry hides the base one, while WM_USER + 1, absent here, is found
// by chaining to CBaseWnd's map.
BEGIN_MESSAGE_MAP(CDerivedWnd, CBaseWnd)
    ON_WM_CREATE()
    ON_MESSAGE(WM_USER + 2, &CDerivedWnd::OnTwo)
    ON_MESSAGE(WM_USER + 3, &CDerivedWnd::OnThree)
END_MESSAGE_MAP()

class CWndTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        g_calls.clear();
    }
};

// The answers show the lookup: 1 from the base entry, 20 from the overriding derived entry, 9 from
// OnThree, and 0 for an unmapped message.
TEST_F(CWndTest, MessageMapsChainToTheBaseClassAndTheMostDerivedEntryWins) {
    HWND top = Top();
    CDerivedWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "derived", WS_VISIBLE, CRect(0, 0, 50, 50), CWnd::FromHandle(top), 5));
    EXPECT_EQ(wnd.created, 1) << "WM_CREATE already reaches the object";
    EXPECT_TRUE(wnd.preSubclassed);
    EXPECT_EQ(wnd.GetStyle() & WS_CLIPCHILDREN, WS_CLIPCHILDREN);
    EXPECT_EQ(wnd.SendMessage(WM_USER + 1), 1);
    EXPECT_EQ(wnd.SendMessage(WM_USER + 2), 20);
    EXPECT_EQ(wnd.SendMessage(WM_USER + 3, 4, 5), 9) << "Default() passes on to the default procedure (0)";
    EXPECT_EQ(wnd.SendMessage(WM_USER + 4), 0);
    EXPECT_THAT(g_calls, ElementsAre("base one", "derived two", "derived three"));
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
    EXPECT_EQ(wnd.GetParent()->m_hWnd, top);
}

// Subclassing an existing child keeps its recording procedure as the next stop, reached both by
// Default() and by unmapped messages.
TEST_F(CWndTest, SubclassingAnExistingWindowChainsToItsFormerProcedure) {
    HWND top = Top();
    HWND c = Child(top, 7, RECT{0, 0, 10, 10});
    CDerivedWnd wnd;
    ASSERT_TRUE(wnd.SubclassDlgItem(7, CWnd::FromHandle(top)));
    EXPECT_TRUE(wnd.preSubclassed);
    Rec().Clear();
    // OnThree adds 1 + 1 to Default()'s answer of 0, giving 2.
    EXPECT_EQ(SendMessage(c, WM_USER + 3, 1, 1), 2);
    EXPECT_EQ(Rec().Count(c, WM_USER + 3), 1) << "Default() reached the recording procedure";
    EXPECT_EQ(SendMessage(c, WM_USER + 9, 0, 0), 0);
    EXPECT_EQ(Rec().Count(c, WM_USER + 9), 1) << "unmapped messages go to the former procedure";

    // A raw procedure installed over it is called first and chains with CallWindowProc.
    static WNDPROC previous = nullptr;
    // The raw procedure is a captureless lambda, so the previous procedure must live in a static
    // it can read. It logs, then chains to the object's procedure, which answers 20.
    previous = reinterpret_cast<WNDPROC>(SetWindowLongPtr(
        c, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_USER + 2) g_calls.push_back("hook");
            return CallWindowProc(previous, h, m, w, l);
        })));
    EXPECT_EQ(SendMessage(c, WM_USER + 2, 0, 0), 20);
    EXPECT_THAT(g_calls, ElementsAre("derived three", "hook", "derived two"));

    // Puts the object's own procedure back on top before UnsubclassWindow removes it.
    SetWindowLongPtr(c, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    EXPECT_EQ(wnd.UnsubclassWindow(), c);
    EXPECT_EQ(CWnd::FromHandlePermanent(c), nullptr);
    Rec().Clear();
    // With no object left, WM_USER + 2 reaches only the recording procedure, which answers 0.
    EXPECT_EQ(SendMessage(c, WM_USER + 2, 0, 0), 0);
    EXPECT_EQ(Rec().Count(c, WM_USER + 2), 1);
}

constexpr UINT kMyNotify = 0x1234;
// A handle value that is only returned and compared, never drawn with.
HBRUSH const kReflectedBrush = reinterpret_cast<HBRUSH>(0x5678);

class CReflectingChild : public CWnd {
public:
    BOOL passClickOn = FALSE;
    int drawn = 0;

protected:
    // With ON_CONTROL_REFLECT_EX, returning TRUE ends the click at the child; returning FALSE lets
    // the parent's BN_CLICKED entry run as well.
    BOOL OnReflectedClick() {
        g_calls.push_back("child click");
        return !passClickOn;
    }
    // The 77 written here becomes the parent's answer to WM_NOTIFY.
    void OnReflectedNotify(NMHDR*, LRESULT* result) {
        g_calls.push_back("child notify");
        *result = 77;
    }
    // WM_CTLCOLORBTN reaches this reflected handler with type 3.
    HBRUSH CtlColor(CDC*, UINT type) {
        g_calls.push_back("child colour " + std::to_string(type));
        return kReflectedBrush;
    }
    void DrawItem(LPDRAWITEMSTRUCT dis) { drawn = static_cast<int>(dis->CtlID); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectingChild, CWnd)
    ON_CONTROL_REFLECT_EX(BN_CLICKED, &CReflectingChild::OnReflectedClick)
    ON_NOTIFY_REFLECT(kMyNotify, &CReflectingChild::OnReflectedNotify)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_DRAWITEM_REFLECT()
END_MESSAGE_MAP()

class CParentWnd : public CWnd {
protected:
    void OnClicked() { g_calls.push_back("parent click"); }
    void OnOtherNotify(NMHDR*, LRESULT* result) {
        g_calls.push_back("parent notify");
        *result = 5;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CParentWnd, CWnd)
    ON_BN_CLICKED(21, &CParentWnd::OnClicked)
    ON_NOTIFY(kMyNotify, 22, &CParentWnd::OnOtherNotify)
END_MESSAGE_MAP()

TEST_F(CWndTest, AnObjectGoingUnderAnotherProcedureStillLetsItsWindowsOwnProcedureHearTheEnd) {
    // Another raw procedure is layered over the object's own procedure. Deleting the object must
    // still destroy the window, and WM_DESTROY and WM_NCDESTROY must each reach the recording
    // procedure underneath once.
    HWND top = Top();
    HWND c = Child(top, 7, RECT{0, 0, 10, 10});
    auto wnd = std::make_unique<CDerivedWnd>();
    ASSERT_TRUE(wnd->SubclassWindow(c));
    static WNDPROC under = nullptr;
    under = reinterpret_cast<WNDPROC>(SetWindowLongPtr(
        c, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            return CallWindowProc(under, h, m, w, l);
        })));
    Rec().Clear();
    wnd.reset();
    EXPECT_FALSE(IsWindow(c));
    EXPECT_EQ(Rec().Count(c, WM_DESTROY), 1);
    EXPECT_EQ(Rec().Count(c, WM_NCDESTROY), 1) << "the class procedure drops what it keeps for the window";
}

// The child's object handles what it sent before its parent does. The first click stops at the
// child; the second, with passClickOn set, goes on to the parent's handler. A plain window without
// an object falls back to the parent's ON_NOTIFY entry for id 22.
TEST_F(CWndTest, NotificationsAndOwnerDrawAreReflectedToTheControlThatSentThem) {
    CParentWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 200), nullptr, 0));
    CReflectingChild child;
    ASSERT_TRUE(child.Create(nullptr, "child", WS_VISIBLE, CRect(0, 0, 20, 20), &parent, 21));
    HWND plain = Child(parent.m_hWnd, 22, RECT{30, 0, 40, 10});

    parent.SendMessage(WM_COMMAND, MAKEWPARAM(21, BN_CLICKED), reinterpret_cast<LPARAM>(child.m_hWnd));
    child.passClickOn = TRUE;
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(21, BN_CLICKED), reinterpret_cast<LPARAM>(child.m_hWnd));
    EXPECT_THAT(g_calls, ElementsAre("child click", "child click", "parent click"));

    g_calls.clear();
    NMHDR fromChild{child.m_hWnd, 21, kMyNotify};
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 21, reinterpret_cast<LPARAM>(&fromChild)), 77);
    NMHDR fromPlain{plain, 22, kMyNotify};
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 22, reinterpret_cast<LPARAM>(&fromPlain)), 5);
    EXPECT_THAT(g_calls, ElementsAre("child notify", "parent notify"));

    g_calls.clear();
    HDC dc = GetDC(child.m_hWnd);
    EXPECT_EQ(parent.SendMessage(WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(child.m_hWnd)),
              reinterpret_cast<LRESULT>(kReflectedBrush));
    EXPECT_THAT(g_calls, ElementsAre("child colour 3"));
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = 21;
    dis.hwndItem = child.m_hWnd;
    dis.hDC = dc;
    // WM_DRAWITEM is reflected to the child, which records CtlID 21; the parent answers 0.
    EXPECT_EQ(parent.SendMessage(WM_DRAWITEM, 21, reinterpret_cast<LPARAM>(&dis)), 0);
    EXPECT_EQ(child.drawn, 21);
    ReleaseDC(child.m_hWnd, dc);
}

class CFilterWnd : public CWnd {
public:
    std::string name;
    bool swallowReturn = false;
    // Logs key downs and characters, and consumes only VK_RETURN key messages in the
    // WM_KEYDOWN..WM_UNICHAR range, and only when swallowReturn is set.
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) g_calls.push_back(name + " pre");
        return swallowReturn && msg->message >= WM_KEYDOWN && msg->message <= WM_UNICHAR &&
               msg->wParam == static_cast<WPARAM>(VK_RETURN);
    }
};

// The focused control filters first, then its dialog. Because the dialog consumes the Return key
// down, no character follows for it. Return therefore logs two entries and X logs four: two for
// its key down and two for its character.
TEST_F(CWndTest, PreTranslateMessageRunsOnTheTargetThenItsAncestorsAndCanConsume) {
    CFilterWnd dialog;
    dialog.name = "dialog";
    dialog.swallowReturn = true;
    ASSERT_TRUE(dialog.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
    CFilterWnd control;
    control.name = "control";
    ASSERT_TRUE(control.Create(nullptr, "", WS_VISIBLE, CRect(0, 0, 20, 20), &dialog, 3));
    control.SetFocus();
    HWND c = control.m_hWnd;
    Hook(c, nullptr);
    g_calls.clear();
    headless->TypeKey(dialog.m_hWnd, VK_RETURN, '\r');
    headless->TypeKey(dialog.m_hWnd, 'X', 'x');
    Pump();
    EXPECT_THAT(g_calls, ElementsAre("control pre", "dialog pre",                   // Return: consumed
                                     "control pre", "dialog pre",                   // X key down
                                     "control pre", "dialog pre"));                 // its character
}

class CRewritingWnd : public CWnd {
public:
    BOOL PreTranslateMessage(MSG* msg) override {
        // Changing the message in place means the dispatched message is the rewritten one.
        if (msg->message == WM_LBUTTONDBLCLK) msg->message = WM_LBUTTONDOWN;  // quick clicks stay single clicks
        return FALSE;
    }
};

TEST_F(CWndTest, AFilterCanRewriteAQueuedMessageInPlace) {
    HWND top = Top();
    CRewritingWnd wnd;
    ASSERT_TRUE(wnd.Create(kRecDblClass, "", WS_VISIBLE, CRect(0, 0, 50, 50), CWnd::FromHandle(top), 1));
    wnd.UnsubclassWindow();  // back to the recording procedure, keeping the object for the filter
    wnd.Attach(::GetDlgItem(top, 1));
    headless->Click(top, POINT{10, 10});
    headless->Click(top, POINT{10, 10});
    Pump();
    HWND h = ::GetDlgItem(top, 1);
    // Both clicks arrive as WM_LBUTTONDOWN: the second, which would have been a double click, was
    // rewritten before dispatch.
    EXPECT_EQ(Rec().Count(h, WM_LBUTTONDOWN), 2);
    EXPECT_EQ(Rec().Count(h, WM_LBUTTONDBLCLK), 0);
    // Detaching keeps the object's end from destroying the window, as the temporary-object test
    // shows ending objects do.
    wnd.Detach();
}

class CSelfDeleting : public CWnd {
public:
    // Counts destructor runs so the test can check each object is deleted exactly once.
    static inline int deleted = 0;
    ~CSelfDeleting() override { ++deleted; }

protected:
    void OnLButtonDown(UINT, CPoint) { delete this; }  // destroys the window from inside its own handler
    // Left empty because the object already deletes itself in its own click handler.
    void PostNcDestroy() override {}
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSelfDeleting, CWnd)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

class CAutoDelete : public CWnd {
public:
    static inline int deleted = 0;
    ~CAutoDelete() override { ++deleted; }

protected:
    // Deletes the object on the last message its window receives, so destroying the parent also
    // frees it.
    void PostNcDestroy() override { delete this; }
};

// One object deletes itself inside its own mouse handler; another deletes itself when its parent's
// destruction takes its window. Each destructor must run once.
TEST_F(CWndTest, ObjectsMayDieInsideTheirOwnHandlers) {
    HWND top = Top();
    CSelfDeleting::deleted = 0;
    auto* self = new CSelfDeleting;
    ASSERT_TRUE(self->Create(nullptr, "", WS_VISIBLE, CRect(0, 0, 50, 50), CWnd::FromHandle(top), 1));
    HWND h = self->m_hWnd;
    headless->Click(top, POINT{10, 10});
    Pump();
    EXPECT_EQ(CSelfDeleting::deleted, 1);
    EXPECT_FALSE(IsWindow(h));
    // The button release arrives after the child is gone, so it lands on top.
    EXPECT_EQ(Rec().Count(top, WM_LBUTTONUP), 1) << "the release goes to what is under the pointer now";

    CAutoDelete::deleted = 0;
    auto* autoDel = new CAutoDelete;
    ASSERT_TRUE(autoDel->Create(nullptr, "", WS_VISIBLE, CRect(0, 0, 50, 50), CWnd::FromHandle(top), 2));
    DestroyWindow(top);  // the child goes with its parent and deletes itself
    EXPECT_EQ(CAutoDelete::deleted, 1);
}

// FromHandle returns the same temporary wrapper for a handle on repeated calls, registers none as
// permanent, and returns nullptr once the window is destroyed. A stack object that goes out of
// scope destroys its window.
TEST_F(CWndTest, TemporaryObjectsWrapForeignWindowsAndGoWithThem) {
    HWND top = Top();
    HWND c = Child(top, 4, RECT{0, 0, 10, 10});
    CWnd* temp = CWnd::FromHandle(c);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(CWnd::FromHandle(c), temp);
    EXPECT_EQ(CWnd::FromHandlePermanent(c), nullptr);
    EXPECT_EQ(temp->GetDlgCtrlID(), 4);
    DestroyWindow(c);
    EXPECT_EQ(CWnd::FromHandle(c), nullptr);
    {
        CWnd member;
        ASSERT_TRUE(member.Create(nullptr, "", WS_VISIBLE, CRect(0, 0, 5, 5), CWnd::FromHandle(top), 9));
        c = member.m_hWnd;
    }
    EXPECT_FALSE(IsWindow(c)) << "the object's end destroys its window";
}


class CRowHeightWnd : public CWnd {
public:
    UINT height = 0;
    int asked = 0;
    // Answers a reflected row-height request with height and counts how often it was asked.
    void MeasureItem(LPMEASUREITEMSTRUCT mis) {
        ++asked;
        mis->itemHeight = height;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRowHeightWnd, CWnd)
    ON_WM_MEASUREITEM_REFLECT()
END_MESSAGE_MAP()

// The row height the parent's answer to WM_MEASUREITEM leaves, starting from 18.
UINT MeasuredHeight(CWnd& parent, UINT id, UINT type = ODT_LISTVIEW) {
    MEASUREITEMSTRUCT mis;
    mis.CtlType = type;
    mis.CtlID = id;
    mis.itemHeight = 18;
    // If no window answers, itemHeight stays at 18.
    parent.SendMessage(WM_MEASUREITEM, id, reinterpret_cast<LPARAM>(&mis));
    return mis.itemHeight;
}

// The chain is dialog, frame (id 1012), LIMIT (id 200), list (id 1012). The request reaches the
// deepest 1012 window, which answers 32. Menu requests and unknown ids keep 18.
TEST_F(CWndTest, RowHeightRequestsReachTheDeepestWindowWithTheIdThatWantsThem) {
    constexpr UINT kListId = 1012;
    CWnd dialog;
    ASSERT_TRUE(dialog.CreateEx(0, nullptr, "dialog", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    // A list wrapped the way skinned scroll bars wrap it: a frame carrying the
    // list's id, then a clipping child, then the list.
    CWnd frame;
    ASSERT_TRUE(frame.Create(nullptr, "frame", WS_VISIBLE, CRect(10, 10, 210, 210), &dialog, kListId));
    CWnd limit;
    ASSERT_TRUE(limit.Create(nullptr, "LIMIT", WS_VISIBLE, CRect(0, 0, 180, 200), &frame, 200));
    CRowHeightWnd list;
    list.height = 32;
    ASSERT_TRUE(list.Create(nullptr, "list", WS_VISIBLE, CRect(0, 0, 200, 200), &limit, kListId));

    EXPECT_EQ(MeasuredHeight(dialog, kListId), 32u);
    EXPECT_EQ(MeasuredHeight(dialog, kListId, ODT_MENU), 18u) << "menu items are never reflected";
    EXPECT_EQ(MeasuredHeight(dialog, 77), 18u) << "no window has the id";
    EXPECT_EQ(list.asked, 1);

    // A same-id child that wants the request itself still lets a same-id
    // window inside it answer first, and answers once that one is gone.
    CRowHeightWnd outer;
    outer.height = 40;
    ASSERT_TRUE(outer.Create(nullptr, "outer", WS_VISIBLE, CRect(220, 10, 320, 110), &dialog, 1013));
    CRowHeightWnd inner;
    inner.height = 24;
    ASSERT_TRUE(inner.Create(nullptr, "inner", WS_VISIBLE, CRect(0, 0, 50, 50), &outer, 1013));
    // inner answers 24 and outer is not asked; once inner is gone, outer answers 40.
    EXPECT_EQ(MeasuredHeight(dialog, 1013), 24u);
    EXPECT_EQ(outer.asked, 0);
    inner.DestroyWindow();
    EXPECT_EQ(MeasuredHeight(dialog, 1013), 40u);
    // Requests for id 1013 never reach the 1012 list, so its count stays at 1.
    EXPECT_EQ(list.asked, 1);
}


// Records where the cursor was, by GetCurrentMessage, for the messages it is given.
class CPointWnd : public CWnd {
public:
    std::vector<std::pair<UINT, POINT>> seen;
    CWnd* forwardTo = nullptr;  // sent WM_USER + 8 from inside WM_USER + 7

protected:
    // Logs the point of the current message for mouse moves, timers and the two user messages. For
    // WM_USER + 7 it also sends WM_USER + 8 to forwardTo, to check what a nested send sees.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_MOUSEMOVE || message == WM_TIMER || message == WM_USER + 7 || message == WM_USER + 8) {
            seen.emplace_back(message, GetCurrentMessage()->pt);
        }
        if (message == WM_USER + 7 && forwardTo) forwardTo->SendMessage(WM_USER + 8, 0, 0);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

MATCHER_P3(SeenAt, message, x, y, "") { return arg.first == message && arg.second.x == x && arg.second.y == y; }

// The top window's client starts at screen (100, 50), so a move to (40, 60) is screen (140, 110).
// The posted message and the WM_USER + 8 sent from its handler both carry that point. The move to
// (5, 5), screen (105, 55), lands on top rather than the child, yet the child's later timer
// carries (105, 55) as the last queued point.
TEST_F(CWndTest, TheCurrentMessageCarriesTheCursorOfTheLastQueuedMessage) {
    CPointWnd top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_POPUP | WS_VISIBLE, CRect(100, 50, 400, 250), nullptr, 0));
    CPointWnd child;
    ASSERT_TRUE(child.Create(nullptr, "child", WS_VISIBLE, CRect(20, 30, 140, 130), &top, 1));
    child.forwardTo = &top;

    headless->MoveMouse(top.m_hWnd, POINT{40, 60});
    Pump();
    child.PostMessage(WM_USER + 7, 0, 0);  // a message sent from its handler sees the same point
    Pump();
    headless->MoveMouse(top.m_hWnd, POINT{5, 5});
    Pump();
    child.SetTimer(1, 10, nullptr);
    headless->RunFor(10);
    child.KillTimer(1);

    EXPECT_THAT(child.seen, ElementsAre(SeenAt(WM_MOUSEMOVE, 140, 110), SeenAt(WM_USER + 7, 140, 110),
                                        SeenAt(WM_TIMER, 105, 55)));
    EXPECT_THAT(top.seen, ElementsAre(SeenAt(WM_USER + 8, 140, 110), SeenAt(WM_MOUSEMOVE, 105, 55)));
}


constexpr UINT kNeedText = 0u - 530u;
constexpr UINT kPicked = 0u - 531u;

class CTipOwner : public CWnd {
public:
    // All bits set lies outside the 0..0xFFFF range, so by default no request is declined.
    UINT declineId = 0xFFFFFFFFu;
    std::vector<std::pair<UINT, UINT_PTR>> asked;  // (id, idFrom)

protected:
    // id is the sender's control id, not idFrom. Returning FALSE declines and leaves the answer to
    // the window's own procedure.
    BOOL OnNeedText(UINT id, NMHDR* hdr, LRESULT* result) {
        asked.emplace_back(id, hdr->idFrom);
        if (id == declineId) return FALSE;
        *result = 100 + static_cast<LRESULT>(id);
        return TRUE;
    }
    BOOL OnPicked(UINT id, NMHDR*, LRESULT* result) {
        *result = 1000 + static_cast<LRESULT>(id);
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTipOwner, CWnd)
    ON_NOTIFY_EX_RANGE(kNeedText, 0, 0xFFFF, &CTipOwner::OnNeedText)
    ON_NOTIFY_EX(kPicked, 5, &CTipOwner::OnPicked)
END_MESSAGE_MAP()

TEST_F(CWndTest, NotifyEntriesMatchTheSendersControlIdAndExtendedHandlersMayDecline) {
    CTipOwner owner;
    owner.declineId = 3;
    ASSERT_TRUE(owner.CreateEx(0, kRecClass, "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
    // The hook stands in for the window's procedure, so any answer of 55 means the map did not
    // handle the notification.
    Hook(owner.m_hWnd, [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_NOTIFY) return 55;  // the default procedure's answer
        return std::nullopt;
    });
    // Senders without objects, so nothing is reflected; a tooltip's idFrom is
    // its tool's id, which says nothing about the sender.
    const auto send = [&](UINT code, int senderId, UINT_PTR idFrom) {
        // A fresh sender with the given control id is created for each call and destroyed
        // afterwards; it has no object, so nothing is reflected.
        HWND sender = Child(owner.m_hWnd, senderId, RECT{0, 0, 10, 10});
        NMHDR hdr{sender, idFrom, code};
        // wParam carries idFrom, not the sender's id, so an entry that matched on wParam would
        // select different cases.
        const LRESULT r = owner.SendMessage(WM_NOTIFY, idFrom, reinterpret_cast<LPARAM>(&hdr));
        DestroyWindow(sender);
        return r;
    };
    const struct {
        UINT code;
        int senderId;
        UINT_PTR idFrom;
        LRESULT result;
    } cases[] = {
        {kNeedText, 0, 1000300, 100},           // first id of the range, a tool id past 16 bits
        {kNeedText, 0xFFFF, 7, 100 + 0xFFFF},   // last id of the range
        {kNeedText, 3, 3, 55},                  // the handler declines: the default procedure answers
        {kNeedText, 0x10000, 0, 55},            // outside the range: the handler is not asked
        {kPicked, 5, 99, 1005},
        {kPicked, 6, 5, 55},
    };
    // A sender with id 6 and idFrom 5 gets 55, showing that ON_NOTIFY_EX(kPicked, 5) matches the
    // sender's id and not idFrom.
    for (const auto& c : cases) EXPECT_EQ(send(c.code, c.senderId, c.idFrom), c.result) << c.code << " from " << c.senderId;
    // Only senders inside the range are asked, the declining one included, while id 0x10000 is
    // never asked.
    EXPECT_THAT(owner.asked, ElementsAre(std::pair<UINT, UINT_PTR>(0u, 1000300u), std::pair<UINT, UINT_PTR>(0xFFFFu, 7u),
                                         std::pair<UINT, UINT_PTR>(3u, 3u)));
    // Three notifications fall through to the procedure: the declined one, the one out of range,
    // and the kPicked one from id 6.
    EXPECT_EQ(Rec().Count(owner.m_hWnd, WM_NOTIFY), 3);
}

}  // namespace
}  // namespace ostrel::ui::test
