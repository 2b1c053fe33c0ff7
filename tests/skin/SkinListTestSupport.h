#pragma once

// The recordings list as the player window sets it up: a report list from
// the dialog template, taken over by CSkinListCtrl, its rows measured at 32
// pixels, one column "File" 201 wide. The dialog is a plain framework window,
// which hands owner-draw and custom-draw notifications back to the list.

#include <memory>
#include <string>

#include "platform/ui/controls/CommCtrl.h"
#include "skin/SkinListCtrl.h"
#include "skin/SkinListRules.h"
#include "tests/platform/ui/core/UiTestSupport.h"
#include "tests/skin/SkinListSetup.h"
#include "tests/skin/SkinTestSupport.h"

namespace ostrel::ui::test {

constexpr int kListId = 1012;
constexpr int kListX = 100;
constexpr int kListY = 50;
constexpr int kHeaderHeight = 34;
constexpr int kRowHeight = 32;
constexpr int kColumnWidth = 201;

// Counts the rows it draws.
class CountingListCtrl : public CSkinListCtrl {
public:
    void DrawItem(LPDRAWITEMSTRUCT dis) override {
        ++drawn;
        CSkinListCtrl::DrawItem(dis);
    }
    int drawn = 0;
};

class SkinListTestBase : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        InitCommonControls();
        skin::test::RegisterListPictures();
        dialog = std::make_unique<CWnd>();
        ASSERT_TRUE(dialog->CreateEx(0, nullptr, "dialog", WS_POPUP | WS_VISIBLE, RECT{0, 0, 800, 1100}, nullptr, 0));
    }
    void TearDown() override {
        list.reset();
        dialog.reset();
        UiTest::TearDown();
    }

    void MakeList(int width, int height, bool withColumn = true) {
        HWND raw = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_ALIGNLEFT, kListX, kListY,
                                  width, height, dialog->m_hWnd,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kListId)), nullptr, nullptr);
        ASSERT_NE(raw, nullptr);
        list = std::make_unique<CountingListCtrl>();
        ASSERT_TRUE(list->SubclassWindow(raw));
        list->m_nItemHeight = kRowHeight;
        Remeasure();
        if (withColumn) list->InsertColumn(0, "File", LVCFMT_LEFT, kColumnWidth);
    }
    void Remeasure() { skin::test::MeasureRowsAgain(*list); }
    void Fill(int rows) { skin::test::FillRows(*list, rows); }
    void PaintAll() {
        RedrawWindow(dialog->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    // A pixel of the list's client area.
    uint32_t At(int x, int y) { return Pixel(dialog->m_hWnd, kListX + x, kListY + y); }
    POINT InDialog(int x, int y) const { return POINT{kListX + x, kListY + y}; }

    std::unique_ptr<CWnd> dialog;
    std::unique_ptr<CountingListCtrl> list;
};

}  // namespace ostrel::ui::test
