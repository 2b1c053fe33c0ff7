// The skinned header: its band, separators and titles, its fixed height, and
// no column tracking while disabled.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "skin/SkinHeaderCtrl.h"
#include "tests/platform/ui/core/UiTestSupport.h"
#include "tests/skin/SkinTestSupport.h"

namespace ostrel::ui::test {
namespace {

using skin::test::BandColour;
using skin::test::kSeparatorColour;
using skin::test::RegisterListPictures;
using skin::test::Rgb;

constexpr int kX = 10;
constexpr int kY = 10;
constexpr uint32_t kBlack = 0;

class SkinHeaderTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        InitCommonControls();
        RegisterListPictures();
        top = Top(0, 0, 400, 200);
    }
    void Make(int width, int height = 34) {
        ASSERT_TRUE(header.Create(WS_CHILD | WS_VISIBLE | HDS_HORZ, RECT{kX, kY, kX + width, kY + height},
                                  CWnd::FromHandle(top), 5));
    }
    void AddColumn(const char* title, int width) {
        HDITEM item;
        item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
        item.pszText = const_cast<char*>(title);
        item.cxy = width;
        item.fmt = HDF_LEFT | HDF_STRING;
        header.InsertItem(header.GetItemCount(), &item);
    }
    void Paint() {
        header.Invalidate();
        header.UpdateWindow();
    }
    uint32_t At(int x, int y) { return Pixel(top, kX + x, kY + y); }

    HWND top = nullptr;
    CSkinHeaderCtrl header;
};

// The band ends at 219 - 18 = 201, which here equals the single column's width, so pixels 0 to 200
// carry the band and 201 to 218 stay black on every row checked. Rows 0, 10 and 33 cover the
// band's top, middle and last line.
TEST_F(SkinHeaderTest, TheBandRunsToEighteenPixelsShortOfTheRightEdgeAndBlackFollows) {
    Make(219);
    AddColumn("File", 201);
    Paint();
    for (int y : {0, 10, 33}) {
        EXPECT_EQ(At(0, y), Rgb(BandColour(y))) << y;
        EXPECT_EQ(At(200, y), Rgb(BandColour(y))) << y;
        EXPECT_EQ(At(201, y), kBlack) << y;
        EXPECT_EQ(At(218, y), kBlack) << y;
    }
    // The same header object is destroyed and created again, so the second case starts with no
    // columns.
    header.DestroyWindow();

    // A header 15 wide is narrower than the 18-pixel margin, so no band is drawn at all, not even
    // a cut one.
    Make(15);
    Paint();
    EXPECT_EQ(At(0, 10), kBlack) << "narrower than 18 pixels: only black";
    EXPECT_EQ(At(14, 10), kBlack);
}

// Columns of 60, 70 and 89 fill the 219 width, which puts the separators at x 60 and 130. The
// window and m_nHeight are both 40, so rows 34 to 39 lie below the 34-high band.
TEST_F(SkinHeaderTest, SeparatorsStandAtEveryColumnButTheFirstAndTheBandStays34High) {
    Make(219, 40);
    // m_nHeight is set after Create, before any item is added or the header is painted.
    header.m_nHeight = 40;
    AddColumn("", 60);
    AddColumn("", 70);
    AddColumn("", 89);
    Paint();
    EXPECT_EQ(At(0, 20), Rgb(BandColour(20))) << "no separator before the first column";
    for (int x : {60, 130}) {
        EXPECT_EQ(At(x, 0), Rgb(kSeparatorColour)) << x;
        EXPECT_EQ(At(x, 33), Rgb(kSeparatorColour)) << x;
        EXPECT_EQ(At(x + 1, 20), Rgb(BandColour(20))) << "one pixel wide";
        // Below row 33 the separator is not drawn either, so the whole strip under the band is
        // black.
        EXPECT_EQ(At(x, 34), kBlack) << "a taller header is black below the band";
    }
    EXPECT_EQ(At(100, 39), kBlack);
}

// Layout is called directly with a hand-made HDLAYOUT, so the result depends on m_nHeight only and
// not on any real parent layout.
TEST_F(SkinHeaderTest, LayoutGivesTheFixedHeightWhateverTheHeaderWouldChoose) {
    Make(219);
    for (int height : {34, 40}) {
        header.m_nHeight = height;
        // The available rectangle is as wide as the header and taller than either height, so only
        // its top should move.
        RECT avail{0, 0, 219, 400};
        WINDOWPOS pos;
        HDLAYOUT layout;
        layout.prc = &avail;
        layout.pwpos = &pos;
        EXPECT_TRUE(header.Layout(&layout));
        // The height comes from m_nHeight for both 34 and 40, so the field decides it, not the
        // band picture.
        EXPECT_EQ(pos.cy, height);
        // The header takes its height off the top of the available area; for 40 the rows would
        // start at y 40.
        EXPECT_EQ(avail.top, height) << "the rows start below it";
        EXPECT_EQ(pos.cx, 219) << "the rest is the header's own layout";
    }
}

// Replacing IDB_HEADER_BACK with an all-zero 8x34 BMP makes the band pure black, so the only
// non-black pixels come from the title.
TEST_F(SkinHeaderTest, TitlesAreDrawnWithoutPrefixesSoAnAmpersandShows) {
    // A black band, so the title can be compared with a reference on black.
    ui::test::RegisterBmp(IDB_HEADER_BACK, 8, 34, std::vector<uint32_t>(8 * 34, 0));
    Make(219);
    AddColumn("R&D", 150);
    Paint();

    // The reference is drawn in a 219x34 bitmap with the same font file, size and text rectangle
    // the title is expected to use, so a pixel-for-pixel match shows the same DrawText flags.
    const auto render = [](UINT format) {
        return skin::test::ReferenceText(SIZE{219, 34}, 20, "msyhbd.ttf", "R&D", RECT{2, 7, 148, 32}, format);
    };
    // Only the first 150 columns are compared, the width of the one column, so nothing past the
    // column's right edge takes part.
    const auto same = [&](const MemoryDC& reference) {
        for (int y = 0; y < 34; ++y) {
            for (int x = 0; x < 150; ++x) {
                if (Rgb(reference.At(x, y)) != At(x, y)) return false;
            }
        }
        return true;
    };
    const UINT centred = DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
    EXPECT_TRUE(same(*render(centred | DT_NOPREFIX)));
    // Without DT_NOPREFIX the '&' is taken as a mnemonic prefix and drawn differently, so the
    // reference must differ from the header's pixels.
    EXPECT_FALSE(same(*render(centred))) << "with prefixes the ampersand would be gone";
}

// The drag starts on the divider at x 60 and ends at x 100, so an enabled header should end with a
// 100-pixel column.
TEST_F(SkinHeaderTest, ADisabledHeaderDoesNotResizeItsColumns) {
    Make(219);
    AddColumn("File", 60);
    // Pump delivers the queued mouse messages before the column width is read back.
    const auto drag = [&] {
        headless->PressMouse(top, POINT{kX + 60, kY + 10});
        headless->MoveMouse(top, POINT{kX + 100, kY + 10});
        headless->ReleaseMouse(top, POINT{kX + 100, kY + 10});
        Pump();
        RECT r;
        header.GetItemRect(0, &r);
        return r.right - r.left;
    };
    header.EnableWindow(FALSE);
    // While disabled the column keeps its 60 pixels, so the second drag can again start from the
    // divider at 60.
    EXPECT_EQ(drag(), 60);
    header.EnableWindow(TRUE);
    EXPECT_EQ(drag(), 100);
}

}  // namespace
}  // namespace ostrel::ui::test
