// The list and its header driven the way the player's skinned list drives
// them: subclassed through the framework, rows measured, custom-drawn and
// drawn through reflected notifications, the header's height forced in its
// own HDM_LAYOUT handler, and the list moved into another parent.

#include <gmock/gmock.h>

#include "platform/ui/controls/AfxCtrls.h"
#include "tests/platform/ui/controls/ControlsTestSupport.h"

namespace ostrel::ui::test {
namespace {

constexpr int kListId = 1012;
constexpr int kHeaderHeight = 34;
constexpr int kRowHeight = 32;

class TallHeader : public CHeaderCtrl {
public:
    // The default handler runs first and its result is returned. Only the header's height and the
    // top of the rows' area it filled in are overwritten with kHeaderHeight.
    LRESULT OnLayout(WPARAM, LPARAM lParam) {
        const LRESULT r = Default();
        auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
        layout->pwpos->cy = kHeaderHeight;
        layout->prc->top = kHeaderHeight;
        return r;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TallHeader, CHeaderCtrl)
    ON_MESSAGE(HDM_LAYOUT, &TallHeader::OnLayout)
END_MESSAGE_MAP()

class SkinnedList : public CListCtrl {
public:
    TallHeader m_header;
    int m_nItemHeight = kRowHeight;
    std::vector<std::pair<int, UINT>> drawn;  // row, item state
    std::vector<DWORD> stages;

    void PreSubclassWindow() override {
        // The style is changed first. Then the header returned by GetHeaderCtrl is taken over by
        // m_header, so HDM_LAYOUT reaches TallHeader::OnLayout; if there is no header, m_header
        // stays unattached.
        ModifyStyle(0, LVS_OWNERDRAWFIXED);
        if (CHeaderCtrl* header = GetHeaderCtrl()) m_header.SubclassWindow(header->GetSafeHwnd());
        CListCtrl::PreSubclassWindow();
    }
    // Only records the row and its state; nothing is painted.
    void DrawItem(LPDRAWITEMSTRUCT dis) override { drawn.emplace_back(static_cast<int>(dis->itemID), dis->itemState); }
    void MeasureItem(LPMEASUREITEMSTRUCT mis) {
        // A non-positive m_nItemHeight leaves the height the list asked with.
        if (m_nItemHeight > 0) mis->itemHeight = static_cast<UINT>(m_nItemHeight);
    }
    void OnCustomDraw(NMHDR* hdr, LRESULT* result) {
        const auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
        stages.push_back(cd->nmcd.dwDrawStage);
        *result = cd->nmcd.dwDrawStage == CDDS_PREPAINT ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SkinnedList, CListCtrl)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &SkinnedList::OnCustomDraw)
    ON_WM_MEASUREITEM_REFLECT()
END_MESSAGE_MAP()

class DialogWnd : public CWnd {
public:
    int doubleClicks = 0;
    // Reached through the ON_NOTIFY entry for NM_DBLCLK from the child with id kListId.
    void OnDblclkFileList(NMHDR*, LRESULT* result) {
        ++doubleClicks;
        *result = 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DialogWnd, CWnd)
    ON_NOTIFY(NM_DBLCLK, kListId, &DialogWnd::OnDblclkFileList)
END_MESSAGE_MAP()

class FrameworkListTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // The dialog must exist first so the raw list can be created as its child.
        ASSERT_TRUE(dialog.CreateEx(0, nullptr, "dialog", WS_POPUP | WS_VISIBLE, RECT{0, 0, 640, 480}, nullptr, 0));
        // As a dialog template makes it: a plain report list, later taken over by the class.
        HWND raw = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 400, 10, 220, 400,
                                  dialog.m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kListId)), nullptr,
                                  nullptr);
        ASSERT_NE(raw, nullptr);
        // SubclassWindow calls PreSubclassWindow, so the owner-draw style and the header takeover
        // are in place before the column is added.
        ASSERT_TRUE(list.SubclassWindow(raw));
        list.InsertColumn(0, "File", LVCFMT_LEFT, 201);
    }
    void TearDown() override {
        list.DestroyWindow();
        dialog.DestroyWindow();
        ControlsTest::TearDown();
    }
    // Sends WM_WINDOWPOSCHANGED with the current size and no move. ListViewTest shows that this
    // makes the list ask for its row height again without any change to its geometry.
    void Remeasure() {
        RECT wr;
        list.GetWindowRect(&wr);
        WINDOWPOS pos;
        pos.hwnd = list.m_hWnd;
        pos.cx = wr.right - wr.left;
        pos.cy = wr.bottom - wr.top;
        pos.flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
        list.SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    }

    DialogWnd dialog;
    SkinnedList list;
};

TEST_F(FrameworkListTest, SubclassedListGetsItsRowHeightHeaderHeightAndRowDrawsThroughReflection) {
    EXPECT_NE(list.GetStyle() & LVS_OWNERDRAWFIXED, 0u);
    EXPECT_EQ(list.m_header.GetSafeHwnd(), list.GetHeaderCtrl()->GetSafeHwnd());
    Remeasure();
    // A 400-pixel list with a 34-pixel header and 32-pixel rows gives (400 - 34) / 32 = 11 rows
    // per page.
    EXPECT_EQ(list.GetCountPerPage(), (400 - kHeaderHeight) / kRowHeight);
    RECT header;
    list.m_header.GetClientRect(&header);
    EXPECT_EQ(header.bottom, kHeaderHeight);

    for (int i = 0; i < 3; ++i) list.InsertItem(i, "clip.ts");
    SCROLLINFO v;
    ASSERT_TRUE(list.GetScrollInfo(SB_VERT, &v));
    // Three rows give a vertical range of 0..2.
    EXPECT_EQ(v.nMax, 2);
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    Pump();
    list.drawn.clear();
    list.stages.clear();
    list.Invalidate();
    list.UpdateWindow();
    EXPECT_THAT(list.drawn, ::testing::ElementsAre(std::pair<int, UINT>(0, 0u), std::pair<int, UINT>(1, ODS_SELECTED),
                                                   std::pair<int, UINT>(2, 0u)));
    // One prepaint for the whole list, then one item prepaint for each of the three rows.
    EXPECT_THAT(list.stages, ::testing::ElementsAre(CDDS_PREPAINT, CDDS_ITEMPREPAINT, CDDS_ITEMPREPAINT,
                                                    CDDS_ITEMPREPAINT));
    RECT row{};
    list.GetSubItemRect(0, 0, LVIR_BOUNDS, row);
    // Row 0 starts right under the forced header, spanning 34 to 66.
    EXPECT_EQ(row.top, kHeaderHeight);
    EXPECT_EQ(row.bottom, kHeaderHeight + kRowHeight);
}

TEST_F(FrameworkListTest, RowsStillReachTheListAfterItMovesIntoAnotherParent) {
    Remeasure();
    for (int i = 0; i < 3; ++i) list.InsertItem(i, "clip.ts");
    CWnd frame;
    // frame takes the list's place and id kListId in the dialog, and limit, a 203-wide child of
    // it, becomes the list's new parent.
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_CHILD | WS_VISIBLE, RECT{400, 10, 620, 410}, &dialog, kListId));
    CWnd limit;
    ASSERT_TRUE(limit.Create(nullptr, "LIMIT", WS_CHILD | WS_VISIBLE, RECT{0, 0, 203, 400}, &frame, 200));
    list.SetParent(&limit);
    list.MoveWindow(0, 0, 220, 400, TRUE);
    Pump();
    list.drawn.clear();
    list.Invalidate();
    list.UpdateWindow();
    // All three rows still reach DrawItem from the new parent.
    EXPECT_EQ(list.drawn.size(), 3u);

    seen.clear();
    // A dialog point in row 1: x 420 lies within the list's 400..620, and y = 10 + 34 + 32 + 5 =
    // 81 is 5 pixels into the second row.
    const POINT row1{400 + 20, 10 + kHeaderHeight + kRowHeight + 5};
    headless->Click(dialog.m_hWnd, row1);
    headless->Click(dialog.m_hWnd, row1);
    Pump();
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
    // The two clicks make one double click, which still reaches the dialog's ON_NOTIFY handler
    // although the list's parent is now limit.
    EXPECT_EQ(dialog.doubleClicks, 1);
    RECT hr; list.m_header.GetClientRect(&hr); RECT lw; list.GetWindowRect(&lw); RECT fw; frame.GetWindowRect(&fw);
    limit.DestroyWindow();
}

}  // namespace
}  // namespace ostrel::ui::test
