// The recordings list in its scroll-bar frame, painted with the pictures the
// player carries: header band, row pictures and scroll skin where the window
// shows them. Its own binary, because the other skin tests register pictures
// of their own under the same ids.

#include <gtest/gtest.h>

#include "platform/ui/gdi/ResourcePictures.h"
#include "res/ResourceIds.h"
#include "skin/SkinScrollWnd.h"
#include "tests/skin/SkinListTestSupport.h"

namespace ostrel::ui::test {
namespace {

using skin::test::Rgb;

constexpr int kCell = 13;
constexpr int kListWidth = 220;
constexpr int kListHeight = 955;
constexpr int kClientWidth = kListWidth - kCell;

// The real pictures, not the test's.
class SkinListPicturesTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        InitCommonControls();
        dialog = std::make_unique<CWnd>();
        ASSERT_TRUE(dialog->CreateEx(0, nullptr, "dialog", WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 1040}, nullptr, 0));
        skin = LoadBitmap(nullptr, MAKEINTRESOURCE(IDB_SCROLL_SKIN));
        ASSERT_NE(skin, nullptr);
    }
    void TearDown() override {
        list.reset();
        dialog.reset();
        DeleteObject(skin);
        UiTest::TearDown();
    }
    uint32_t SkinPixel(int x, int y) {
        BITMAP bm{};
        GetObject(skin, sizeof bm, &bm);
        const auto* row = static_cast<const uint8_t*>(bm.bmBits) + static_cast<size_t>(y) * static_cast<size_t>(bm.bmWidthBytes);
        return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFFu;
    }
    uint32_t At(int x, int y) { return Pixel(dialog->m_hWnd, kListX + x, kListY + y); }

    std::unique_ptr<CWnd> dialog;
    std::unique_ptr<CSkinListCtrl> list;
    HBITMAP skin = nullptr;
};

TEST_F(SkinListPicturesTest, TheListInItsFrameShowsTheSkinsPictures) {
    HWND raw = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_ALIGNLEFT, kListX, kListY,
                              kListWidth, kListHeight, dialog->m_hWnd,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kListId)), nullptr, nullptr);
    list = std::make_unique<CSkinListCtrl>();
    ASSERT_TRUE(list->SubclassWindow(raw));
    (new CSkinScrollWnd)->SkinWindow(list.get(), skin);
    list->m_nItemHeight = kRowHeight;
    skin::test::MeasureRowsAgain(*list);
    list->InsertColumn(0, "File", LVCFMT_LEFT, kColumnWidth);
    skin::test::FillRows(*list, 100);
    list->SetFocus();
    list->SetItemState(1, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    list->m_nSelItem = 2;
    Pump();
    RedrawWindow(dialog->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);

    // The header band: its first and last grey, 18 black pixels at the right.
    EXPECT_EQ(At(0, 0), Rgb(RGB(71, 71, 71)));
    EXPECT_EQ(At(0, 33), Rgb(RGB(19, 19, 19)));
    EXPECT_EQ(At(kClientWidth - 19, 0), Rgb(RGB(71, 71, 71)));
    EXPECT_EQ(At(kClientWidth - 18, 0), 0u);
    // Rows: a grey top line over black or dark grey; the focused row red.
    constexpr int kProbe = 190;
    EXPECT_EQ(At(kProbe, kHeaderHeight), Rgb(RGB(38, 38, 38)));
    EXPECT_EQ(At(kProbe, kHeaderHeight + 10), 0u);
    EXPECT_EQ(At(kProbe, kHeaderHeight + kRowHeight), Rgb(RGB(215, 90, 81)));
    EXPECT_EQ(At(kProbe, kHeaderHeight + kRowHeight + 1), Rgb(RGB(198, 27, 14)));
    EXPECT_EQ(At(kProbe, kHeaderHeight + kRowHeight + 31), Rgb(RGB(8, 8, 8)));
    EXPECT_EQ(At(kProbe, kHeaderHeight + 3 * kRowHeight + 10), Rgb(RGB(19, 19, 19)));
    // The vertical bar beside the rows: its arrows are the skin's first two cells.
    for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x) {
            EXPECT_EQ(At(kClientWidth + x, y), SkinPixel(x, y)) << x << "," << y;
            EXPECT_EQ(At(kClientWidth + x, kListHeight - kCell + y), SkinPixel(kCell + x, y)) << x << "," << y;
        }
    }
    // The list at its start: the thumb (100 rows, 28 a page: 260 long) right below the top
    // arrow, then the track tiled from the thumb's end.
    EXPECT_EQ(At(kClientWidth + 6, kCell), SkinPixel(2 * kCell + 6, 0));
    constexpr int kThumbEnd = kCell + 929 * 28 / 100;
    EXPECT_EQ(At(kClientWidth + 6, 500), SkinPixel(3 * kCell + 6, (500 - kThumbEnd) % kCell));
}

}  // namespace
}  // namespace ostrel::ui::test
