// A small dialog-like window built from the layer alone: a top-level CWnd
// with a label and two push buttons, run in a modal loop driven by
// synthetic input.

#include <gmock/gmock.h>

#include "platform/ui/core/CWnd.h"
#include "platform/ui/gdi/CDC.h"
#include "platform/ui/gdi/Gdi.h"
#include "tests/platform/ui/core/UiTestSupport.h"

namespace ostrel::ui::test {
namespace {

constexpr UINT kOkId = 1;
constexpr UINT kCancelId = 2;
constexpr UINT kLabelId = 3;
constexpr COLORREF kFace = RGB(30, 40, 50);
constexpr COLORREF kButtonUp = RGB(200, 200, 200);
constexpr COLORREF kButtonDown = RGB(90, 90, 90);
constexpr UINT_PTR kBlinkTimer = 7;

// A push button: captures the mouse on a press, looks pressed while the
// pointer is on it, and notifies its parent on a release over it.
class CTestButton : public CWnd {
public:
    bool pressed = false;

protected:
    void OnPaint() {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(m_hWnd, &ps);
        CRect r;
        GetClientRect(&r);
        FillSolidRect(dc, &r, pressed ? kButtonDown : kButtonUp);
        ::EndPaint(m_hWnd, &ps);
    }
    void OnLButtonDown(UINT, CPoint) {
        SetCapture();
        SetPressed(true);
    }
    void OnMouseMove(UINT, CPoint p) {
        if (GetCapture() != this) return;
        CRect r;
        GetClientRect(&r);
        SetPressed(r.PtInRect(p) != FALSE);
    }
    void OnLButtonUp(UINT, CPoint p) {
        if (GetCapture() != this) return;
        ReleaseCapture();
        CRect r;
        GetClientRect(&r);
        SetPressed(false);
        if (r.PtInRect(p)) {
            GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), BN_CLICKED),
                                     reinterpret_cast<LPARAM>(m_hWnd));
        }
    }
    void SetPressed(bool p) {
        if (p == pressed) return;
        pressed = p;
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestButton, CWnd)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

class CTestLabel : public CWnd {
protected:
    LRESULT OnNcHitTest(CPoint) { return HTTRANSPARENT; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestLabel, CWnd)
    ON_WM_NCHITTEST()
END_MESSAGE_MAP()

class CTestDialog : public CWnd {
public:
    int result = 0;
    bool ended = false;
    int blinks = 0;
    std::vector<UINT> keys;
    CTestButton ok;
    CTestButton cancel;
    CTestLabel label;

    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_KEYDOWN && msg->wParam == static_cast<WPARAM>(VK_ESCAPE)) return TRUE;
        return CWnd::PreTranslateMessage(msg);
    }

protected:
    int OnCreate(LPCREATESTRUCT) {
        label.Create(nullptr, "Open the card?", WS_VISIBLE, CRect(10, 10, 190, 30), this, kLabelId);
        ok.Create(nullptr, "OK", WS_VISIBLE, CRect(10, 60, 90, 90), this, kOkId);
        cancel.Create(nullptr, "Cancel", WS_VISIBLE, CRect(110, 60, 190, 90), this, kCancelId);
        SetTimer(kBlinkTimer, 500, nullptr);
        return 0;
    }
    BOOL OnEraseBkgnd(CDC* dc) {
        CRect r;
        GetClientRect(&r);
        dc->FillSolidRect(&r, kFace);
        return TRUE;
    }
    void OnTimer(UINT_PTR id) {
        if (id == kBlinkTimer) ++blinks;
    }
    void OnKeyDown(UINT ch, UINT, UINT) { keys.push_back(ch); }
    void OnOk() { End(IDOK_); }
    void OnCancel() { End(IDCANCEL_); }
    void OnClose() { End(IDCANCEL_); }
    void End(int r) {
        result = r;
        ended = true;
        KillTimer(kBlinkTimer);
        DestroyWindow();
    }
    DECLARE_MESSAGE_MAP()

public:
    static constexpr int IDOK_ = 1;
    static constexpr int IDCANCEL_ = 2;
};

BEGIN_MESSAGE_MAP(CTestDialog, CWnd)
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_WM_KEYDOWN()
    ON_WM_CLOSE()
    ON_BN_CLICKED(kOkId, &CTestDialog::OnOk)
    ON_BN_CLICKED(kCancelId, &CTestDialog::OnCancel)
END_MESSAGE_MAP()

class DialogLikeTest : public UiTest {
protected:
    CTestDialog dialog;
    HWND Create() {
        EXPECT_TRUE(dialog.CreateEx(0, AfxRegisterWndClass(0), "Question", WS_POPUP | WS_VISIBLE | WS_SYSMENU,
                                    CRect(300, 200, 500, 300), nullptr, 0));
        return dialog.m_hWnd;
    }
};

TEST_F(DialogLikeTest, ClickingOkEndsTheModalLoopWithItsResult) {
    HWND h = Create();
    std::vector<std::function<void()>> script = {
        [&] { headless->MoveMouse(h, POINT{50, 75}); },
        [&] { headless->PressMouse(h, POINT{50, 75}); },
        [&] {
            EXPECT_TRUE(dialog.ok.pressed);
            EXPECT_EQ(Pixel(h, 50, 75), 0x5A5A5Au) << "pressed look painted at once";
            headless->MoveMouse(h, POINT{150, 75});  // off the button, still captured
        },
        [&] {
            EXPECT_FALSE(dialog.ok.pressed);
            headless->MoveMouse(h, POINT{50, 75});
            headless->AdvanceClock(1200);  // two blinks' worth of time passes
        },
        [&] { headless->ReleaseMouse(h, POINT{50, 75}); },
    };
    size_t step = 0;
    headless->SetIdleHandler([&] {
        if (step >= script.size()) return false;
        script[step++]();
        return true;
    });
    EXPECT_EQ(Pixel(h, 5, 5), 0u) << "nothing painted before the loop runs";
    EXPECT_TRUE(RunModalLoop([&] { return !dialog.ended; }));
    EXPECT_EQ(dialog.result, CTestDialog::IDOK_);
    EXPECT_EQ(dialog.blinks, 1);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(dialog.ok.m_hWnd, nullptr) << "children detached from their objects";
}

TEST_F(DialogLikeTest, PaintingLabelsKeysAndClose) {
    HWND h = Create();
    Pump();
    EXPECT_EQ(Pixel(h, 5, 5), 0x1E2832u) << "the dialog's own background";
    EXPECT_EQ(Pixel(h, 20, 70), 0xC8C8C8u) << "a button drawn over it";
    // The label lets clicks through to the dialog; Escape is swallowed, other keys arrive.
    headless->Click(h, POINT{50, 20});
    headless->TypeKey(h, VK_ESCAPE);
    headless->TypeKey(h, VK_SPACE, ' ');
    Pump();
    EXPECT_FALSE(dialog.ended);
    EXPECT_THAT(dialog.keys, ::testing::ElementsAre(static_cast<UINT>(VK_SPACE)));
    // The window manager's close button.
    headless->RequestClose(h);
    Pump();
    EXPECT_TRUE(dialog.ended);
    EXPECT_EQ(dialog.result, CTestDialog::IDCANCEL_);
}

}  // namespace
}  // namespace ostrel::ui::test
