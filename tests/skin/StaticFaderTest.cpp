// The fading label: its colour rule, its repaint timer on the injected clock,
// and what it paints.

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/ui/gdi/TextLayouts.h"
#include "skin/StaticFader.h"
#include "tests/platform/ui/core/UiTestSupport.h"

using namespace ostrel::ui;
using namespace ostrel::ui::test;

namespace {

constexpr COLORREF kGrey = RGB(34, 34, 34);
constexpr COLORREF kHeading = RGB(0, 0, 60);
constexpr int kLabelId = 1018;
constexpr POINT kAt{10, 10};
constexpr int kLabelW = 200, kLabelH = 20;

// Each case calls FadeBetween with 50 as its third argument. The cases show the colour unchanged
// at 19 ms, halfway at 250 ms and at the target from 500 ms on, with elapsed times past that
// clamped. For example, blue goes from 34 toward 60, and at 250 ms it is 34 + 26/2 = 47. Grey 255
// toward 0 at 100 ms gives 255 - 51 = 204.
TEST(StaticFaderRule, FadesInAStraightLineInSinglePrecision) {
    struct Case {
        COLORREF background, target;
        DWORD elapsedMs;
        COLORREF expected;
    };
    const Case cases[] = {
        {kGrey, kHeading, 0, kGrey},
        {kGrey, kHeading, 19, kGrey},  // step 1 still truncates to no change
        {kGrey, kHeading, 250, RGB(17, 17, 47)},
        {kGrey, kHeading, 499, RGB(1, 1, 59)},
        {kGrey, kHeading, 500, kHeading},
        {kGrey, kHeading, 0xFFFFFFFF, kHeading},
        {RGB(0, 0, 0), RGB(58, 58, 58), 250, RGB(29, 29, 29)},  // double precision would give 28
        {RGB(255, 0, 128), RGB(0, 255, 128), 100, RGB(204, 51, 128)},  // both ways; 5.1f x 10 rounds to 51
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsedMs);
        EXPECT_EQ(CStaticFader::FadeBetween(c.background, c.target, 50, c.elapsedMs), c.expected);
    }
}

// The label, with the timer ticks and paints it was given.
class ProbeFader : public CStaticFader {
public:
    // Each count is bumped before the message reaches CStaticFader, so a test sees every timer
    // tick and paint the label handled.
    int ticks = 0;
    int paints = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_TIMER) ++ticks;
        if (message == WM_PAINT) ++paints;
        return CStaticFader::WindowProc(message, wParam, lParam);
    }
};

class StaticFaderTest : public UiTest {
protected:
    // Creates a plain static child with id kLabelId and hands it to the fader by subclassing.
    void SetUp() override {
        UiTest::SetUp();
        InitCommonControls();
        top = Top(0, 0, 300, 100);
        CreateWindowEx(0, WC_STATIC, "", WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP, kAt.x, kAt.y, kLabelW, kLabelH,
                       top, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kLabelId)), nullptr, nullptr);
        // The test stops here if subclassing fails, so no later check runs on a label without the
        // fader.
        ASSERT_TRUE(label.SubclassDlgItem(kLabelId, CWnd::FromHandle(top)));
        Pump();
        // Zeroed after the pump so the paints from creating the window are not counted.
        label.ticks = label.paints = 0;
    }

    // Reads from the top window's surface, at an offset from the label's top-left corner kAt.
    uint32_t At(int x, int y) { return Pixel(top, kAt.x + x, kAt.y + y); }
    // Columns of the label that hold white text.
    std::vector<int> WhiteColumns() {
        std::vector<int> out;
        for (int x = 0; x < kLabelW; ++x) {
            for (int y = 0; y < kLabelH; ++y) {
                // 0xFFFFFF is white in the 0x00RRGGBB form Pixel returns; the break lists each
                // column once.
                if (At(x, y) == 0xFFFFFF) {
                    out.push_back(x);
                    break;
                }
            }
        }
        return out;
    }

    HWND top = nullptr;
    ProbeFader label;
};

// Converts a COLORREF to the 0x00RRGGBB form the surface pixels are compared in.
uint32_t Rgb(COLORREF c) { return (uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) | GetBValue(c); }

TEST_F(StaticFaderTest, TheTimerRepaintsUntilTheFirstTickPastOneSecond) {
    label.Display("00:00:01", "");
    Pump();
    EXPECT_EQ(label.paints, 0) << "the first repaint waits for the first tick";
    // 100 ticks in 1000 ms puts the timer at 10 ms.
    headless->RunFor(1000);
    EXPECT_EQ(label.ticks, 100);
    EXPECT_EQ(label.paints, 100);
    headless->RunFor(10);
    EXPECT_EQ(label.ticks, 101) << "exactly one second did not stop it; the next tick does";
    EXPECT_EQ(label.paints, 101) << "and repaints once more";
    headless->RunFor(500);
    EXPECT_EQ(label.ticks, 101);
}

TEST_F(StaticFaderTest, ANewTextRestartsTheSecondOfRepaints) {
    label.Display("00:00:01", "");
    // 70 ticks come before the new text; 100 more in the second after it gives 170.
    headless->RunFor(700);
    label.Display("00:00:02", "");
    headless->RunFor(1000);
    EXPECT_EQ(label.ticks, 170);
    headless->RunFor(100);
    EXPECT_EQ(label.ticks, 171);
}

TEST_F(StaticFaderTest, TheFadeAndItsTimerRunRightAcrossTheWrapOfTheTickCount) {
    constexpr uint64_t kWrap = uint64_t{1} << 32;
    // Now() % kWrap is the clock's place in the 32-bit tick count, so this advance leaves it 100
    // ms before the count wraps.
    headless->AdvanceClock(kWrap - 100 - headless->Now() % kWrap);
    label.Display("", "GPS");
    headless->RunFor(250);
    EXPECT_LT(GetTickCount(), 1000u) << "the count has wrapped";
    // Matches the 250 ms rule case, so the elapsed time is counted correctly across the wrap.
    EXPECT_EQ(label.FadeColor(kHeading), RGB(17, 17, 47));
    headless->RunFor(750);
    const int ticks = label.ticks;
    headless->RunFor(100);
    EXPECT_EQ(label.ticks, ticks + 1);
}

TEST_F(StaticFaderTest, TextIsWhiteOnTheBackgroundFromTheFirstPaintAndDarkStaysDark) {
    label.Display("88:88:88", "");
    headless->RunFor(10);
    EXPECT_EQ(At(0, 0), Rgb(kGrey));
    EXPECT_FALSE(WhiteColumns().empty());

    label.DisplayDark("0");
    headless->RunFor(10);
    // DisplayDark switches the background from kGrey to RGB(12, 12, 12).
    EXPECT_EQ(At(0, 0), Rgb(RGB(12, 12, 12)));
    label.Display("00:00:00", "");
    headless->RunFor(2000);
    EXPECT_EQ(At(0, 0), Rgb(RGB(12, 12, 12))) << "a later Display keeps the dark background";
    EXPECT_FALSE(WhiteColumns().empty());
}

TEST_F(StaticFaderTest, AHeadingTakesTheLeftFiftyPixelsAndFadesIn) {
    label.Display("", "GPS");
    headless->RunFor(10);
    // The heading box covers columns 0 to 48 and the text box starts at column 50.
    EXPECT_EQ(At(48, 0), Rgb(kGrey));
    EXPECT_EQ(At(49, 0), 0u) << "the column between the boxes is not filled";
    EXPECT_EQ(At(50, 0), Rgb(kGrey));
    EXPECT_TRUE(WhiteColumns().empty()) << "only the heading is drawn, in its own colour";

    label.Display("88:88", "GPS");
    headless->RunFor(10);
    const std::vector<int> white = WhiteColumns();
    ASSERT_FALSE(white.empty());
    EXPECT_GE(white.front(), 50) << "the text starts right of the heading box";
}

TEST_F(StaticFaderTest, WithBothTextsEmptyTheFreshBufferIsShown) {
    label.Display("", "");
    headless->RunFor(10);
    // Both corners stay 0, so nothing fills the buffer when there is nothing to show.
    EXPECT_EQ(At(0, 0), 0u);
    EXPECT_EQ(At(kLabelW - 1, kLabelH - 1), 0u);
}

// A repaint that shows what the last one showed copies the kept picture
// instead of drawing the text again; a fading heading is drawn at each step.
TEST_F(StaticFaderTest, ARepaintOfTheSameLookDrawsNoTextAndAFadeDrawsEachStep) {
    // Text layouts made or reused stand for a count of text drawn, whether or not a layout was
    // cached.
    const auto textsDrawn = [] {
        const auto counts = ostrel::ui::gdi::GetTextLayoutCounts();
        return counts.made + counts.reused;
    };
    label.Display("00:00:01", "");
    headless->RunFor(10);
    const uint64_t drawn = textsDrawn();
    headless->RunFor(500);
    // One paint at the 10 ms tick plus 50 more in the next 500 ms.
    EXPECT_EQ(label.paints, 51);
    EXPECT_EQ(textsDrawn(), drawn);
    EXPECT_FALSE(WhiteColumns().empty()) << "the kept picture holds the text";

    label.Display("", "GPS");
    headless->RunFor(250);
    EXPECT_GT(textsDrawn(), drawn + 10) << "the heading drawn again at the steps that change its colour";
    const uint32_t now = Rgb(label.FadeColor(kHeading));
    ASSERT_NE(now, Rgb(kGrey));
    bool inkOfNow = false;
    // Only columns 0 to 48 are searched, the heading's box.
    for (int x = 0; x < 49; ++x)
        for (int y = 0; y < kLabelH; ++y) inkOfNow = inkOfNow || At(x, y) == now;
    EXPECT_TRUE(inkOfNow) << "the heading shows in the colour the fade has reached";
}

// Labels given texts at different moments tick on one beat: a wake-up of the
// UI thread reaches them all, and each still gets its second of repaints.
TEST_F(StaticFaderTest, LabelsStartedAtDifferentMomentsTickTogether) {
    constexpr int kOtherId = kLabelId + 1;
    // The second label sits 40 pixels below the first, inside the same top window.
    CreateWindowEx(0, WC_STATIC, "", WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP, kAt.x, kAt.y + 40, kLabelW, kLabelH,
                   top, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kOtherId)), nullptr, nullptr);
    ProbeFader other;
    ASSERT_TRUE(other.SubclassDlgItem(kOtherId, CWnd::FromHandle(top)));
    Pump();
    other.ticks = other.paints = 0;

    label.Display("00:00:01", "");
    headless->RunFor(3);
    // The second text arrives 3 ms after the first. One tick 7 ms later for both shows the two
    // labels share a single beat.
    other.Display("42", "");
    headless->RunFor(7);
    EXPECT_EQ(label.ticks, 1);
    EXPECT_EQ(other.ticks, 1) << "its first tick comes with the other's, not 10 ms after its text";
    headless->RunFor(1000);
    EXPECT_EQ(label.ticks, 101);
    // The ticks come at 7, 17 and so on up to 1007 ms after the second label's text. The tick at
    // 1007 ms is past its second, so it is the last.
    EXPECT_EQ(other.ticks, 101) << "the tick past its second, 1007 ms after its text, was its last";
    EXPECT_EQ(other.paints, 101);
    headless->RunFor(500);
    EXPECT_EQ(label.ticks, 101);
    EXPECT_EQ(other.ticks, 101);
}

}  // namespace
