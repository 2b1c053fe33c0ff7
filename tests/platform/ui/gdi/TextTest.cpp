// Text: placement, clipping and the end ellipsis. Only where ink lands is
// compared, never glyph shapes, so the tests hold whatever face is installed.

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/gdi/TextLayouts.h"
#include "tests/platform/ui/gdi/PixelTestUtil.h"

using namespace ostrel::ui::test;
using ostrel::ui::gdi::GetTextLayoutCounts;

namespace {

constexpr COLORREF kBack = RGB(0, 0, 0);
constexpr COLORREF kInk = RGB(255, 255, 255);

struct Box {
    // Starts inverted so the first inked pixel sets every edge; right stays -1 while nothing
    // differs, which is what Empty tests.
    int left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
    bool Empty() const { return right < 0; }
};

// The bounding box of pixels that differ from the background within `area`.
Box InkBox(const MemoryDC& m, RECT area) {
    Box b;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (m.At(x, y) != kBack) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                // Right and bottom end one past the last inked pixel, like a RECT.
                b.right = std::max(b.right, x + 1);
                b.bottom = std::max(b.bottom, y + 1);
            }
    return b;
}

void Clear(const MemoryDC& m) {
    // Covers exactly the 200x60 bitmap the fixture makes.
    RECT all{0, 0, 200, 60};
    FillRect(m.dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

// A positive height asks for the cell height, as APositiveHeightIsTheCellHeight checks.
HFONT MakeFont(LONG height) {
    LOGFONT lf;
    lf.lfHeight = height;
    return CreateFontIndirect(&lf);
}

class Text : public ::testing::Test {
protected:
    void SetUp() override {
        font = MakeFont(20);
        oldFont = SelectObject(m.dc, font);
        SetTextColor(m.dc, kInk);
        // Transparent mode leaves the black background alone, so any non-black pixel is ink.
        SetBkMode(m.dc, TRANSPARENT);
    }
    void TearDown() override {
        SelectObject(m.dc, oldFont);
        DeleteObject(font);
    }
    // Destroyed after TearDown has put back the old font and deleted the test font.
    MemoryDC m{200, 60};
    HFONT font = nullptr;
    HGDIOBJ oldFont = nullptr;
};

TEST_F(Text, CentredSingleLineSitsInTheMiddleOfItsRectangle) {
    RECT r{20, 10, 180, 50};
    DrawText(m.dc, "HHHH", &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    const Box ink = InkBox(m, RECT{0, 0, 200, 60});
    ASSERT_FALSE(ink.Empty());
    // The ink's centre is compared with the rectangle's: (20+180)/2 = 100 and (10+50)/2 = 30; the
    // vertical slack allows for the space above and below the H's ink within its cell.
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 100, 2.5);
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 30, 4);
}

TEST_F(Text, APositiveHeightIsTheCellHeight) {
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(m.dc, &tm));
    EXPECT_NEAR(tm.tmHeight, 20, 1);
    SIZE extent;
    GetTextExtentPoint32(m.dc, "H", &extent);
    EXPECT_NEAR(extent.cy, 20, 1);
}

TEST_F(Text, NothingIsDrawnOutsideTheRectangle) {
    RECT r{50, 20, 90, 40};
    // DrawText returns the height of the drawn text, so a positive value shows the line was laid
    // out although it overflows the box.
    const int height = DrawText(m.dc, "A line far wider than its box", &r, DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_GT(height, 0);
    const Box ink = InkBox(m, RECT{0, 0, 200, 60});
    ASSERT_FALSE(ink.Empty());
    EXPECT_GE(ink.left, 50);
    EXPECT_LE(ink.right, 90);
    EXPECT_GE(ink.top, 20);
    EXPECT_LE(ink.bottom, 40);
}

TEST_F(Text, EndEllipsisEndsTheTextInsideTheBox) {
    // Tall bars fill the top half of the line; the ellipsis has ink only near
    // the baseline. So with the ellipsis the top half stops short of the edge.
    const char* bars = "||||||||||||||||||||||||||||||||||||||||||||||||||||||||||||||||||||";
    RECT r{10, 10, 110, 40};
    DrawText(m.dc, bars, &r, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
    // Only rows 10..24, the upper half of the 30-pixel box, are scanned: the bars have ink there
    // and the ellipsis dots do not.
    const Box clipped = InkBox(m, RECT{10, 10, 110, 25});
    // A second DC keeps the plain and the ellipsised drawing apart.
    MemoryDC other(200, 60);
    SelectObject(other.dc, font);
    SetTextColor(other.dc, kInk);
    SetBkMode(other.dc, TRANSPARENT);
    DrawText(other.dc, bars, &r, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER | DT_END_ELLIPSIS);
    const Box ellipsed = InkBox(other, RECT{10, 10, 110, 25});
    const Box whole = InkBox(other, RECT{0, 0, 200, 60});
    SelectObject(other.dc, GetStockObject(SYSTEM_FONT));
    ASSERT_FALSE(clipped.Empty());
    ASSERT_FALSE(ellipsed.Empty());
    EXPECT_GE(clipped.right, 108) << "without the flag the bars run to the edge";
    // At least 4 pixels short of where the bars alone reached, 108 or beyond.
    EXPECT_LE(ellipsed.right, clipped.right - 4) << "with it, the last glyph is the ellipsis";
    // The ellipsis itself must still end within the box's right edge at 110.
    EXPECT_LE(whole.right, 110);
}

TEST_F(Text, OpaqueModeFillsBehindTheText) {
    SetBkMode(m.dc, OPAQUE);
    SetBkColor(m.dc, RGB(0, 0, 255));
    SetTextColor(m.dc, RGB(0, 0, 255));
    RECT r{10, 10, 190, 50};
    DrawText(m.dc, "x", &r, DT_SINGLELINE | DT_NOPREFIX);
    // (11, 11) lies inside the box near the start of the 'x' cell, which opaque mode fills with
    // the blue background.
    EXPECT_EQ(m.At(11, 11), RGB(0, 0, 255));
    // (150, 45) lies inside the box but outside the single glyph's cell.
    EXPECT_EQ(m.At(150, 45), kBack) << "only the text's own extent is filled";
}

TEST_F(Text, AmpersandsArePrefixesUnlessNoPrefix) {
    SIZE plain, doubled;
    GetTextExtentPoint32(m.dc, "A&B", &plain);
    // DT_CALCRECT only measures: it grows calc to fit the text and draws nothing.
    RECT calc{0, 0, 0, 0};
    DrawText(m.dc, "A&&B", &calc, DT_CALCRECT | DT_SINGLELINE);
    doubled = SIZE{calc.right - calc.left, calc.bottom - calc.top};
    // With prefixes on, '&&' shows as one '&', so "A&&B" measures as wide as "A&B" measured by
    // GetTextExtentPoint32, which does no prefix handling.
    EXPECT_EQ(doubled.cx, plain.cx) << "'&&' shows one ampersand";
    RECT shown{0, 0, 0, 0};
    DrawText(m.dc, "A&&B", &shown, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    // With DT_NOPREFIX both ampersands show, so the box is wider.
    EXPECT_GT(shown.right, calc.right);
}

TEST_F(Text, InvalidUtf8IsDrawnNotTrusted) {
    RECT r{0, 0, 200, 60};
    // 0xC3 starts a two-byte UTF-8 sequence that 0x28 does not continue, and 0xFF never occurs in
    // UTF-8.
    const char bad[] = {'O', 'K', static_cast<char>(0xC3), static_cast<char>(0x28), static_cast<char>(0xFF), 0};
    EXPECT_GT(DrawText(m.dc, bad, &r, DT_SINGLELINE), 0);
    EXPECT_TRUE(TextOut(m.dc, 0, 0, bad));
}

// A label repainted with the same text is laid out once and draws the same
// pixels from its kept layout.
TEST_F(Text, ATextDrawnAgainIsNotLaidOutAgainAndLooksTheSame) {
    // Copies every pixel of the 200x60 bitmap in row order for an exact comparison.
    const auto pixels = [&] {
        std::vector<COLORREF> all;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 200; ++x) all.push_back(m.At(x, y));
        return all;
    };
    RECT r{0, 0, 200, 60};
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    DrawText(m.dc, "00:01:27 km/h", &r, format);
    const std::vector<COLORREF> first = pixels();
    // Counts are taken after the first draw, so only the second draw is measured.
    const auto before = GetTextLayoutCounts();
    // Clearing first makes the pixel comparison show what the second draw alone produced.
    Clear(m);
    DrawText(m.dc, "00:01:27 km/h", &r, format);
    const auto after = GetTextLayoutCounts();
    EXPECT_EQ(after.made, before.made);
    // The same text, format and box reuse the kept layout instead of making a new one.
    EXPECT_EQ(after.reused, before.reused + 1);
    EXPECT_EQ(pixels(), first);
}

// What a layout depends on (the font, the text, the box an ellipsis or a wrap
// keeps to, the underlined prefix) each gets a layout of its own: a kept one
// reused for another would draw at the wrong size or place.
TEST_F(Text, EachFontTextAndBoxHasALayoutOfItsOwn) {
    // Measures by DT_CALCRECT's right edge when that flag is set; otherwise it draws on a cleared
    // bitmap and takes the ink's right edge.
    const auto width = [&](const char* text, UINT format, LONG boxWidth) {
        RECT r{0, 0, boxWidth, 60};
        if (format & DT_CALCRECT) {
            DrawText(m.dc, text, &r, format);
            return static_cast<int>(r.right);
        }
        Clear(m);
        DrawText(m.dc, text, &r, format);
        return InkBox(m, RECT{0, 0, 200, 60}).right;
    };
    const char* bars = "||||||||||||||||||||||||||||||||||||||||||||||||||||||||||||||||||||";
    // Each pair below differs in one input a layout depends on: the text, the box width for the
    // ellipsis, and the box width for the word wrap.
    const int small = width("12345", DT_CALCRECT | DT_SINGLELINE, 0);
    const int longer = width("1234567", DT_CALCRECT | DT_SINGLELINE, 0);
    const int wide = width(bars, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS, 150);
    const int narrow = width(bars, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS, 80);
    const int wrapped = width("11111 22222 33333", DT_CALCRECT | DT_WORDBREAK, 150);
    const int wrappedNarrow = width("11111 22222 33333", DT_CALCRECT | DT_WORDBREAK, 60);
    // The same text with and without prefix handling, each grown from an empty box.
    RECT prefixed{0, 0, 0, 0};
    DrawText(m.dc, "A&B", &prefixed, DT_CALCRECT | DT_SINGLELINE);
    RECT plain{0, 0, 0, 0};
    DrawText(m.dc, "A&B", &plain, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    HFONT big = MakeFont(30);
    // Measured in a 30-high font; the fixture's font is selected back before the larger one is
    // deleted.
    HGDIOBJ previous = SelectObject(m.dc, big);
    const int bigger = width("12345", DT_CALCRECT | DT_SINGLELINE, 0);
    SelectObject(m.dc, previous);
    DeleteObject(big);

    EXPECT_GT(longer, small);
    EXPECT_GT(bigger, small) << "the same text in a larger font";
    // The boxes are 150 and 80 wide, 70 apart; requiring more than 40 leaves room for where the
    // ellipsis falls in each.
    EXPECT_GT(wide, narrow + 40) << "the same text cut at another width";
    EXPECT_GT(wrapped, wrappedNarrow) << "the same text wrapped at another width";
    EXPECT_GT(plain.right, prefixed.right) << "the same text with and without its prefix";
}

}  // namespace
