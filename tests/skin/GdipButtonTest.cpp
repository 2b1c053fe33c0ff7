// The image button over a parent with a known background: which cached
// picture each state shows, what each picture holds, hover tracking, clicks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/core/CPaintDC.h"
#include "skin/GdipButton.h"
#include "tests/platform/ui/core/UiTestSupport.h"
#include "tests/skin/SkinFixtures.h"

using namespace ostrel::ui;
using namespace ostrel::ui::test;

namespace {

// The same id creates the child window, finds it for SubclassDlgItem and routes its BN_CLICKED to
// Backdrop::OnClicked.
constexpr int kButtonId = 1006;
constexpr int kImageW = 16, kImageH = 12;  // smaller than the button, so the background shows around
// A 20 x 14 button under a 16 x 12 picture leaves a 4-pixel column at the right and a 2-pixel row
// at the bottom where the background shows.
constexpr int kButtonW = 20, kButtonH = 14;
// x = 30 lies left of kSplitX and x = 130 right of it, so the colour around a button tells which
// half its background came from.
constexpr POINT kLeftPlace{30, 20};
constexpr POINT kRightPlace{130, 20};
constexpr int kSplitX = 100;  // the parent's two background colours meet here
// These are the two colours Backdrop::OnPaint fills, written as 0x00RRGGBB, the form Pixel
// returns.
constexpr uint32_t kBgLeft = 0x143C64;
constexpr uint32_t kBgRight = 0x5A5A14;

// Picture ids and colours (0xAARRGGBB, not premultiplied).
constexpr UINT kNormal = 42001, kPressed = 42002, kHover = 42003;
constexpr UINT kAltNormal = 42004, kAltPressed = 42005, kAltHover = 42006;
constexpr UINT kMissing = 42099;
constexpr uint32_t kNormalArgb = 0x80C82828;  // half transparent: its alpha must be applied once
constexpr uint32_t kPressedArgb = 0xFF28C828;
constexpr uint32_t kHoverArgb = 0xFF6496FA;   // blue at 250 goes past 1 under the hover matrix
constexpr uint32_t kAltNormalArgb = 0xFFC8C828;
constexpr uint32_t kAltPressedArgb = 0xFF28C8C8;
constexpr uint32_t kAltHoverArgb = 0xFF646464;

// What the parent paints: two colours side by side.
class Backdrop : public CWnd {
public:
    int clicks = 0;

protected:
    // The right half's width is client.right - kSplitX, so with the 200-pixel-wide parent each
    // half is 100 pixels wide.
    void OnPaint() {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(0, 0, kSplitX, client.bottom, RGB(0x14, 0x3C, 0x64));
        dc.FillSolidRect(kSplitX, 0, client.right - kSplitX, client.bottom, RGB(0x5A, 0x5A, 0x14));
    }
    // Returning TRUE skips erasing, so the parent's only pixels are the two fills of OnPaint.
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnClicked() { ++clicks; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Backdrop, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_BN_CLICKED(kButtonId, &Backdrop::OnClicked)
END_MESSAGE_MAP()

// The button, with the messages its own procedure was given.
class ProbeButton : public CGdipButton {
public:
    // Every message that reaches the button's own procedure is recorded in order, before the base
    // class handles it; the double-click test counts entries in this list.
    std::vector<UINT> handled;
    // m_pToolTip is protected in the base, so this accessor lets the tooltip test see whether one
    // exists.
    CToolTipCtrl* ToolTip() const { return m_pToolTip.get(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        handled.push_back(message);
        return CGdipButton::WindowProc(message, wParam, lParam);
    }
};

uint32_t Channel(uint32_t rgb, int shift) { return (rgb >> shift) & 0xFF; }

uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

// `argb` (not premultiplied) laid over an opaque background, at `opacity` of its alpha.
uint32_t Over(uint32_t argb, uint32_t background, double opacity = 1.0) {
    // For kNormalArgb the alpha is 0x80 = 128, giving a = 0.502 at full opacity and 0.2008 at the
    // disabled 0.4.
    const double a = (argb >> 24) / 255.0 * opacity;
    auto mix = [&](int shift) {
        // Worked example: kNormalArgb's red is 200 and kBgLeft's red is 20, so 200 x 0.502 + 20 x
        // 0.498 = 110.4, which rounds to 110.
        return static_cast<uint32_t>(std::lround(Channel(argb, shift) * a + Channel(background, shift) * (1 - a)));
    };
    return Rgb(mix(16), mix(8), mix(0));
}

// The hover matrix on an opaque colour: 1.05 x value + 0.05, held at 1.
uint32_t Brightened(uint32_t argb) {
    // Worked example: for kHoverArgb, red 100 gives 100 / 255 x 1.05 + 0.05 = 0.462, which is 118;
    // green 150 gives 170; blue 250 gives 1.079, which is held at 1 and so gives 255.
    auto up = [&](int shift) {
        const double v = Channel(argb, shift) / 255.0 * 1.05 + 0.05;
        return static_cast<uint32_t>(std::lround(std::min(v, 1.0) * 255));
    };
    return Rgb(up(16), up(8), up(0));
}

// Only the three colour channels are compared, so the top byte is ignored, and a difference of up
// to 2 per channel is allowed for rounding between the real composition and these doubles.
bool Near(uint32_t a, uint32_t b) {
    for (int shift : {16, 8, 0}) {
        if (std::abs(static_cast<int>(Channel(a, shift)) - static_cast<int>(Channel(b, shift))) > 2) return false;
    }
    return true;
}

class GdipButtonTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The common controls are initialised before any button or tooltip window is made.
        InitCommonControls();
        // The six pictures are all kImageW x kImageH solid colours, registered again for each
        // test.
        for (const auto& [id, argb] : {std::pair{kNormal, kNormalArgb}, {kPressed, kPressedArgb}, {kHover, kHoverArgb},
                                       {kAltNormal, kAltNormalArgb}, {kAltPressed, kAltPressedArgb},
                                       {kAltHover, kAltHoverArgb}}) {
            RegisterPng(id, kImageW, kImageH, Solid(kImageW, kImageH, argb));
        }
        // The parent is visible, so it is painted, and it is 200 x 80, which holds both button
        // places.
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 80}, nullptr, 0));
    }

    // A button of the template, subclassed and given its pictures before its first paint.
    ProbeButton& MakeButton(POINT at = kLeftPlace, bool pictures = true) {
        button.reset();
        place = at;
        CreateWindowEx(0, WC_BUTTON, "", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, at.x, at.y, kButtonW, kButtonH,
                       parent.m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kButtonId)), nullptr, nullptr);
        button = std::make_unique<ProbeButton>();
        // Subclassing puts the ProbeButton's WindowProc in front of the child window just created,
        // so its messages reach handled and CGdipButton.
        EXPECT_TRUE(button->SubclassDlgItem(kButtonId, &parent));
        // With pictures false the button gets no images, which the last tests rely on; otherwise
        // the images are loaded before any Pump, so they are in place for the first paint.
        if (pictures) {
            button->LoadImages(kNormal, kPressed, kHover);
            button->LoadAltImages(kAltNormal, kAltPressed, kAltHover);
        }
        return *button;
    }

    // Coordinates are relative to the button, but the pixel is read from the parent window, where
    // the button's composed picture is shown.
    uint32_t At(int x, int y) { return Pixel(parent.m_hWnd, place.x + x, place.y + y); }
    POINT Inside() const { return POINT{place.x + 5, place.y + 5}; }
    // The second Pump delivers whatever the one-millisecond clock step makes due after the mouse
    // arrives.
    void Hover() {
        headless->MoveMouse(parent.m_hWnd, Inside());
        Pump();
        headless->AdvanceClock(1);
        Pump();
    }
    // A flag changed after the first paint shows only once the button is painted again.
    void Redraw() {
        button->Invalidate();
        Pump();
    }

    // Which look the button shows, told by a pixel inside the picture and its corner pixel.
    std::string Look() {
        const uint32_t bg = place.x < kSplitX ? kBgLeft : kBgRight;
        struct Known {
            const char* name;
            uint32_t inside;
            uint32_t corner;
        };
        // The pressed looks leave the corner at the background because their picture sits one
        // pixel right and down; checked shares the pressed picture but covers the corner; the
        // hover pictures are opaque, so their colour ignores bg.
        const Known looks[] = {
            {"normal", Over(kNormalArgb, bg), Over(kNormalArgb, bg)},
            {"pressed", Over(kPressedArgb, bg), bg},
            {"checked", Over(kPressedArgb, bg), Over(kPressedArgb, bg)},
            {"hover", Brightened(kHoverArgb), Brightened(kHoverArgb)},
            {"disabled", Over(kNormalArgb, bg, 0.4), Over(kNormalArgb, bg, 0.4)},
            {"alt normal", Over(kAltNormalArgb, bg), Over(kAltNormalArgb, bg)},
            {"alt pressed", Over(kAltPressedArgb, bg), bg},
            {"alt hover", Brightened(kAltHoverArgb), Brightened(kAltHoverArgb)},
            {"background", bg, bg},
        };
        const uint32_t inside = At(5, 5), corner = At(0, 0);
        // The first match wins, and "pressed" and "checked" share their inside colour, so only the
        // corner tells them apart.
        for (const Known& k : looks) {
            if (Near(inside, k.inside) && Near(corner, k.corner)) return k.name;
        }
        // A name that is no look makes a failed expectation say that nothing matched.
        return "unknown";
    }

    Backdrop parent;
    std::unique_ptr<ProbeButton> button;
    POINT place{};
};

TEST_F(GdipButtonTest, TheStateAndTheOwnersFlagsChooseThePicture) {
    enum class Action { None, Hover, Press };
    struct Case {
        BOOL showDisabled, checkMode, checked, toggled;
        Action action;
        const char* look;
    };
    const Case cases[] = {
        {FALSE, FALSE, FALSE, FALSE, Action::None, "normal"},
        {FALSE, FALSE, FALSE, FALSE, Action::Hover, "hover"},
        {FALSE, FALSE, FALSE, FALSE, Action::Press, "pressed"},
        {FALSE, FALSE, FALSE, TRUE, Action::None, "alt normal"},
        {FALSE, FALSE, FALSE, TRUE, Action::Hover, "alt hover"},
        {FALSE, FALSE, FALSE, TRUE, Action::Press, "alt pressed"},
        {FALSE, TRUE, FALSE, FALSE, Action::Hover, "normal"},  // in check mode only the check counts
        {FALSE, TRUE, FALSE, FALSE, Action::Press, "normal"},
        {FALSE, TRUE, TRUE, FALSE, Action::None, "checked"},
        {FALSE, TRUE, TRUE, TRUE, Action::Hover, "checked"},
        {TRUE, FALSE, FALSE, TRUE, Action::Hover, "disabled"},  // disabled wins over everything
        {TRUE, TRUE, TRUE, FALSE, Action::Press, "disabled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "disabled " << c.showDisabled << " check " << c.checkMode << "/"
                                        << c.checked << " toggled " << c.toggled << " action "
                                        << static_cast<int>(c.action));
        // Each case starts with the mouse at (190, 70), away from either button place, so no hover
        // carries over from the case before.
        headless->MoveMouse(parent.m_hWnd, POINT{190, 70});
        Pump();
        ProbeButton& b = MakeButton();
        b.m_bShowDisabled = c.showDisabled;
        b.m_bCheckMode = c.checkMode;
        b.m_bChecked = c.checked;
        b.m_bToggled = c.toggled;
        // The flags are set before this Pump, so the button's first paint already uses them.
        Pump();
        if (c.action == Action::Hover) Hover();
        if (c.action == Action::Press) {
            headless->PressMouse(parent.m_hWnd, Inside());
            Pump();
        }
        EXPECT_EQ(Look(), c.look);
        // The mouse is released away from the button, so a press case does not end as a click on
        // it.
        headless->ReleaseMouse(parent.m_hWnd, POINT{190, 70});
        Pump();
    }
}

TEST_F(GdipButtonTest, PicturesLieOverTheCapturedBackgroundShiftedAsTheirStateWants) {
    MakeButton();
    Pump();
    // Normal: at (0, 0), the background around it.
    EXPECT_TRUE(Near(At(kImageW - 1, kImageH - 1), Over(kNormalArgb, kBgLeft)));
    EXPECT_EQ(At(kImageW, 0), kBgLeft);
    EXPECT_EQ(At(0, kImageH), kBgLeft);

    // Pressed: one pixel right and down.
    headless->PressMouse(parent.m_hWnd, Inside());
    Pump();
    EXPECT_EQ(At(0, 0), kBgLeft);
    // The pressed picture is opaque, so its pixel equals its own RGB exactly.
    EXPECT_EQ(At(1, 1), kPressedArgb & 0xFFFFFFu);
    // Shifted one pixel right and down, the picture's last pixel is at (16, 12), and (17, 12) just
    // past it is background.
    EXPECT_EQ(At(kImageW, kImageH), At(1, 1));
    EXPECT_EQ(At(kImageW + 1, kImageH), kBgLeft);
    headless->ReleaseMouse(parent.m_hWnd, Inside());
    Pump();

    // Checked: one pixel up.
    ProbeButton& check = MakeButton();
    check.m_bCheckMode = TRUE;
    check.m_bChecked = TRUE;
    Pump();
    // Shifted up one, the picture covers rows 0 to 10, so row kImageH - 2 = 10 is still picture
    // and row 11 is background.
    EXPECT_EQ(At(0, 0), At(5, 5));
    EXPECT_EQ(At(0, kImageH - 2), At(5, 5));
    EXPECT_EQ(At(0, kImageH - 1), kBgLeft);
}

TEST_F(GdipButtonTest, DisabledIsTheNormalPictureAtFortyPercentAndHoverIsBrighterWithinRange) {
    ProbeButton& b = MakeButton();
    b.m_bShowDisabled = TRUE;
    Pump();
    EXPECT_TRUE(Near(At(5, 5), Over(kNormalArgb, kBgLeft, 0.4))) << std::hex << At(5, 5);
    b.m_bShowDisabled = FALSE;
    Redraw();
    EXPECT_TRUE(Near(At(5, 5), Over(kNormalArgb, kBgLeft))) << std::hex << At(5, 5);
    Hover();
    // Worked from Brightened on 0xFF6496FA: 100 becomes 118 and 150 becomes 170, and 250 would go
    // past 255, so it is held there.
    EXPECT_TRUE(Near(At(5, 5), Rgb(118, 170, 255))) << std::hex << At(5, 5) << ": blue stops at 255";
}

TEST_F(GdipButtonTest, HoverShowsAfterOneMillisecondAndLeavingShowsNormalAgain) {
    MakeButton();
    Pump();
    headless->MoveMouse(parent.m_hWnd, Inside());
    Pump();
    EXPECT_EQ(Look(), "normal") << "not before the hover time";
    headless->AdvanceClock(1);
    Pump();
    EXPECT_EQ(Look(), "hover");
    // Moving to (190, 70) takes the mouse off the button, which must bring back the normal
    // picture.
    headless->MoveMouse(parent.m_hWnd, POINT{190, 70});
    Pump();
    EXPECT_EQ(Look(), "normal");
    Hover();
    EXPECT_EQ(Look(), "hover") << "the next move arms the tracking again";
}

TEST_F(GdipButtonTest, ADoubleClickIsTwoClicks) {
    ProbeButton& b = MakeButton();
    Pump();
    headless->Click(parent.m_hWnd, Inside());
    headless->Click(parent.m_hWnd, Inside());
    Pump();
    EXPECT_EQ(parent.clicks, 2);
    // Two clicks in quick succession must reach the button as two WM_LBUTTONDOWN and no
    // WM_LBUTTONDBLCLK, so the parent counts two clicks.
    EXPECT_EQ(std::count(b.handled.begin(), b.handled.end(), WM_LBUTTONDBLCLK), 0);
    EXPECT_EQ(std::count(b.handled.begin(), b.handled.end(), WM_LBUTTONDOWN), 2);
}

TEST_F(GdipButtonTest, AButtonMovedAfterItsFirstPaintKeepsItsPicturesAndBackground) {
    ProbeButton& b = MakeButton(kLeftPlace);
    Pump();
    b.MoveWindow(kRightPlace.x, kRightPlace.y, kButtonW, kButtonH);
    // At reads relative to place, so place must follow the move for the checks below to look at
    // the button.
    place = kRightPlace;
    Pump();
    // (17, 0) is in the picture-free column at the new place, yet it still shows the left colour
    // captured at the first place, not kBgRight.
    EXPECT_EQ(At(kImageW + 1, 0), kBgLeft) << "the background of its first place";
    EXPECT_TRUE(Near(At(5, 5), Over(kNormalArgb, kBgLeft)));
}

TEST_F(GdipButtonTest, MissingPicturesShowTheBackgroundInEveryState) {
    // Loads that failed: every picture is the bare background.
    ProbeButton& failed = MakeButton(kLeftPlace, false);
    failed.LoadImages(kMissing, kMissing, kMissing);
    failed.LoadAltImages(kMissing, kMissing, kMissing);
    Pump();
    EXPECT_EQ(Look(), "background");
    failed.m_bShowDisabled = TRUE;
    Redraw();
    EXPECT_EQ(Look(), "background");
    failed.m_bShowDisabled = FALSE;
    failed.m_bToggled = TRUE;
    Hover();
    EXPECT_EQ(Look(), "background");

    // Never loaded: nothing is composed and the parent's pixels stay.
    MakeButton(kRightPlace, false);
    Pump();
    EXPECT_EQ(Look(), "background");
    Hover();
    headless->Click(parent.m_hWnd, Inside());
    Pump();
    EXPECT_EQ(Look(), "background");
    // This second button is the only one clicked in this test, so a count of 1 shows that its
    // click still reached the parent.
    EXPECT_EQ(parent.clicks, 1);
}

TEST_F(GdipButtonTest, ATooltipTextMakesOneToolThatHoverKeeps) {
    ProbeButton& b = MakeButton();
    Pump();
    // An empty text must make no tooltip at all.
    b.SetToolTipText("");
    EXPECT_EQ(b.ToolTip(), nullptr);
    b.SetToolTipText("Open a folder");
    ASSERT_NE(b.ToolTip(), nullptr);
    EXPECT_EQ(b.ToolTip()->GetToolCount(), 1);
    // A new text must reuse the one tool rather than add another.
    b.SetToolTipText("Open another folder");
    EXPECT_EQ(b.ToolTip()->GetToolCount(), 1);
    Hover();
    ASSERT_NE(b.ToolTip(), nullptr) << "made again on hover";
    EXPECT_EQ(b.ToolTip()->GetToolCount(), 1);
}

}  // namespace
