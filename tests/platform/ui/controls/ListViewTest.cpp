/*
 * Exercises the report-mode, owner-drawn list view through its own messages, covering scroll bars
 * and paging, row measurement, the custom-draw and owner-draw order, hit testing, scrolling,
 * redraw suppression, header layout and dragging, selection and focus, and item text. The fixture
 * creates a 220 by 200 list at (10, 10) in top with one 201-pixel column. It sets rowHeight to 32
 * before creation, so the parent's WM_MEASUREITEM answer fixes the rows. At and RowPoint turn list
 * client points into top's coordinates for the headless mouse, assuming the default 24-pixel
 * header. The expected numbers in the tests follow from these sizes and a 17-pixel scroll bar.
 */
#include <gmock/gmock.h>

#include <string>

#include "tests/platform/ui/controls/ControlsTestSupport.h"

namespace ostrel::ui::test {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

constexpr int kListId = 1012;
constexpr int kDefaultHeader = 24;  // the header's own layout height
constexpr int kRow = 32;
// The list's top-left corner in top's client area, which At adds to list points.
constexpr POINT kListAt{10, 10};

class ListViewTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // This must be set before CreateWindowEx, because the list asks for its row height while
        // being created.
        rowHeight = kRow;
        list = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, kListAt.x,
                              kListAt.y, 220, 200, top, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kListId)), nullptr,
                              nullptr);
        ASSERT_NE(list, nullptr);
        AddColumn(0, "File", 201);
        Pump();
    }

    void AddColumn(int index, const char* title, int width) {
        LVCOLUMN col;
        col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        col.pszText = const_cast<char*>(title);
        col.cx = width;
        SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&col));
    }
    void AddRows(int count) {
        // Numbering continues from the current count, so a second AddRows(7) after AddRows(3)
        // inserts rows 3 to 9 at the end.
        const int base = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            std::string text = "row " + std::to_string(base + i);
            LVITEM item;
            item.mask = LVIF_TEXT;
            item.iItem = base + i;
            item.pszText = text.data();
            SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
        }
    }
    void SetState(int index, UINT state, UINT mask) {
        LVITEM item;
        item.state = state;
        item.stateMask = mask;
        // An index of -1 applies the state to every row, which is how the selection test clears
        // all rows at once.
        SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    }
    int Next(int from, UINT flags) {
        // A from of -1 starts the search before the first row; the result is -1 when no later row
        // matches.
        return static_cast<int>(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(from), static_cast<LPARAM>(flags)));
    }
    SCROLLINFO Bar(int bar) {
        SCROLLINFO si;
        si.fMask = SIF_ALL;
        // A failure is recorded, but si is still returned with only fMask set.
        EXPECT_TRUE(GetScrollInfo(list, bar, &si));
        return si;
    }
    DWORD Style() { return static_cast<DWORD>(GetWindowLongPtr(list, GWL_STYLE)); }
    RECT Client() {
        RECT r;
        GetClientRect(list, &r);
        return r;
    }
    int Top() { return static_cast<int>(SendMessage(list, LVM_GETTOPINDEX, 0, 0)); }
    // A point of the list's client area, in the top-level window's pixels.
    POINT At(int x, int y) { return POINT{kListAt.x + x, kListAt.y + y}; }
    // The vertical middle of row n. For row 2, y = 24 + 64 + 16 = 104 in the list, which is 114 in
    // top; x 20 falls inside the first column.
    POINT RowPoint(int row) { return At(20, kDefaultHeader + row * kRow + kRow / 2); }

    HWND list = nullptr;
};

TEST_F(ListViewTest, VerticalBarCountsRowsAndComesAndGoesWithTheRangeAndTheSize) {
    AddRows(3);
    EXPECT_EQ(Style() & (WS_VSCROLL | WS_HSCROLL), 0u);
    EXPECT_EQ(Client().right, 220);
    SCROLLINFO v = Bar(SB_VERT);
    EXPECT_EQ(v.nMax, 2);
    EXPECT_EQ(v.nPage, 3u);  // 5 whole rows would fit; the page is cut to the range

    AddRows(7);
    // With 10 rows and 5 per page the vertical bar appears and takes 17 pixels of client width.
    EXPECT_NE(Style() & WS_VSCROLL, 0u);
    EXPECT_EQ(Client().right, 220 - 17);
    v = Bar(SB_VERT);
    EXPECT_EQ(v.nMin, 0);
    EXPECT_EQ(v.nMax, 9);
    EXPECT_EQ(v.nPage, 5u);  // (200 - 24) / 32 whole rows
    EXPECT_EQ(v.nPos, 0);
    EXPECT_EQ(Style() & WS_HSCROLL, 0u);  // 201 pixels of columns still fit in 203

    // At 400 pixels tall, (400 - 24) / 32 = 11 rows fit per page, more than the 10 rows, so the
    // vertical bar goes away.
    MoveWindow(list, kListAt.x, kListAt.y, 220, 400, TRUE);
    EXPECT_EQ(Style() & WS_VSCROLL, 0u);  // 11 rows fit now
    EXPECT_EQ(Client().right, 220);
    EXPECT_EQ(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0), 11);

    // At 150 wide the 201-pixel column no longer fits, so the horizontal bar appears and takes 17
    // pixels of height: (400 - 17 - 24) / 32 = 11 per page.
    MoveWindow(list, kListAt.x, kListAt.y, 150, 400, TRUE);
    EXPECT_NE(Style() & WS_HSCROLL, 0u);
    SCROLLINFO h = Bar(SB_HORZ);
    EXPECT_EQ(h.nMax, 200);  // pixels of the columns
    EXPECT_EQ(h.nPage, 150u);
    EXPECT_EQ(Client().bottom, 400 - 17);
    EXPECT_EQ(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0), (400 - 17 - kDefaultHeader) / kRow);
    // Thirty rows bring the vertical bar back; its page is still 11, because it takes width and
    // not height.
    AddRows(20);
    EXPECT_EQ(Bar(SB_VERT).nPage, static_cast<UINT>((400 - 17 - kDefaultHeader) / kRow));

    // Horizontally the list scrolls by pixels, and the header slides with it.
    SendMessage(list, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 30), 0);
    EXPECT_EQ(Bar(SB_HORZ).nPos, 30);
    HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
    POINT headerAt{0, 0};
    MapWindowPoints(header, list, &headerAt, 1);
    // The header moves left by the scroll position, together with the rows.
    EXPECT_EQ(headerAt.x, -30);
    RECT row{LVIR_BOUNDS, 0, 0, 0};
    SendMessage(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
    EXPECT_EQ(row.left, -30);
    // The request for 1000 pixels stops at 201 - 133 = 68, since the vertical bar leaves 150 - 17
    // = 133 pixels of client width.
    SendMessage(list, LVM_SCROLL, static_cast<WPARAM>(1000), 0);
    EXPECT_EQ(Bar(SB_HORZ).nPos, 201 - Client().right);  // no further than the last column's edge

    SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
    EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 0);
    // With no rows the range collapses to 0.
    EXPECT_EQ(Bar(SB_VERT).nMax, 0);
}

TEST_F(ListViewTest, AsksItsCreatorForTheRowHeightAtCreationAndOnEveryPositionChange) {
    // Once at creation, once more as it was shown.
    auto measures = Of(WM_MEASUREITEM);
    ASSERT_GE(measures.size(), 1u);
    const size_t atStart = measures.size();
    EXPECT_EQ(measures[0].ctlType, ODT_LISTVIEW);
    EXPECT_EQ(measures[0].id, static_cast<UINT>(kListId));
    // 5 = (200 - 24) / 32 with the parent's 32-pixel answer.
    EXPECT_EQ(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0), 5);

    // The new answer has no effect until the list asks again. The hand-made WM_WINDOWPOSCHANGED
    // with an unchanged size brings exactly one more measure, after which (200 - 24) / 20 = 8 rows
    // fit.
    rowHeight = 20;
    RECT wr;
    GetWindowRect(list, &wr);
    WINDOWPOS pos;
    pos.hwnd = list;
    pos.cx = wr.right - wr.left;
    pos.cy = wr.bottom - wr.top;
    pos.flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    SendMessage(list, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    EXPECT_EQ(Of(WM_MEASUREITEM).size(), atStart + 1);
    EXPECT_EQ(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0), (200 - kDefaultHeader) / 20);

    // A real resize also asks once more.
    MoveWindow(list, kListAt.x, kListAt.y, 220, 300, TRUE);
    EXPECT_EQ(Of(WM_MEASUREITEM).size(), atStart + 2);
}

TEST_F(ListViewTest, PaintSendsCustomDrawStagesAroundEachOwnerDrawnRow) {
    AddRows(3);
    SetFocus(list);
    SetState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // PREPAINT asks for item notifications and ITEMPREPAINT asks for a postpaint, which gives the
    // prepaint, draw, postpaint triple for each row below.
    customDrawAnswer = [](DWORD stage) -> LRESULT {
        if (stage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
        if (stage == CDDS_ITEMPREPAINT) return CDRF_NOTIFYPOSTPAINT;
        return 0;
    };
    Pump();
    seen.clear();
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);

    std::vector<std::pair<DWORD, int>> order;
    for (const Seen& s : seen) {
        if (s.message == WM_NOTIFY && s.code == NM_CUSTOMDRAW) order.emplace_back(s.stage, s.item);
        // A draw is entered with stage 0 so it fits into the same sequence as the custom-draw
        // stages.
        if (s.message == WM_DRAWITEM) order.emplace_back(0, s.item);
    }
    EXPECT_THAT(order, ElementsAre(Pair(CDDS_PREPAINT, 0), Pair(CDDS_ITEMPREPAINT, 0), Pair(0u, 0),
                                   Pair(CDDS_ITEMPOSTPAINT, 0), Pair(CDDS_ITEMPREPAINT, 1), Pair(0u, 1),
                                   Pair(CDDS_ITEMPOSTPAINT, 1), Pair(CDDS_ITEMPREPAINT, 2), Pair(0u, 2),
                                   Pair(CDDS_ITEMPOSTPAINT, 2)));
    const auto draws = Of(WM_DRAWITEM);
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[1].ctlType, ODT_LISTVIEW);
    EXPECT_EQ(draws[1].id, static_cast<UINT>(kListId));
    EXPECT_EQ(draws[1].from, list);
    EXPECT_EQ(draws[1].itemAction, ODA_DRAWENTIRE);
    // Row 1 was selected and focused while the list had focus, so both bits show; row 0 has
    // neither.
    EXPECT_EQ(draws[1].itemState, ODS_SELECTED | ODS_FOCUS);
    EXPECT_EQ(draws[0].itemState, 0u);
    EXPECT_EQ(draws[1].rc.left, 0);
    // Row 1 spans 24 + 32 = 56 to 88 in list client coordinates and is as wide as the single
    // 201-pixel column.
    EXPECT_EQ(draws[1].rc.top, kDefaultHeader + kRow);
    EXPECT_EQ(draws[1].rc.right, 201);
    EXPECT_EQ(draws[1].rc.bottom, kDefaultHeader + 2 * kRow);
    EXPECT_NE(draws[1].dc, nullptr);
    // The owner draw uses the DC from the first prepaint notification, so the whole paint goes
    // through one DC.
    EXPECT_EQ(draws[1].dc, Of(WM_NOTIFY, NM_CUSTOMDRAW)[0].dc);

    // Without focus the focused row is drawn without ODS_FOCUS.
    SetFocus(top);
    seen.clear();
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
    ASSERT_EQ(Of(WM_DRAWITEM).size(), 3u);
    EXPECT_EQ(Of(WM_DRAWITEM)[1].itemState, ODS_SELECTED);
}

TEST_F(ListViewTest, StateHiddenDuringItemPrePaintIsWhatTheRowDrawsWithAndCausesNoRepaint) {
    AddRows(2);
    SetState(0, LVIS_SELECTED, LVIS_SELECTED);
    bool wasSelected = false;
    // At each row's ITEMPREPAINT the handler clears that row's selection, and it restores it at
    // the same row's ITEMPOSTPAINT. wasSelected carries this between the two stages.
    onCustomDraw = [&](const NMLVCUSTOMDRAW& cd) -> LRESULT {
        const int item = static_cast<int>(cd.nmcd.dwItemSpec);
        if (cd.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
        if (cd.nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
            wasSelected = SendMessage(list, LVM_GETITEMSTATE, static_cast<WPARAM>(item), LVIS_SELECTED) != 0;
            if (wasSelected) SetState(item, 0, LVIS_SELECTED);
            return CDRF_NOTIFYPOSTPAINT;
        }
        // The mask limits the change to LVIS_SELECTED, so only that bit of the state value is
        // used.
        if (cd.nmcd.dwDrawStage == CDDS_ITEMPOSTPAINT && wasSelected) SetState(item, 0xFF, LVIS_SELECTED);
        return 0;
    };
    Pump();
    seen.clear();
    InvalidateRect(list, nullptr, TRUE);
    Pump();
    ASSERT_EQ(Of(WM_DRAWITEM).size(), 2u);
    // Row 0 is drawn with the state it had during prepaint, which is unselected.
    EXPECT_EQ(Of(WM_DRAWITEM)[0].itemState & ODS_SELECTED, 0u);
    EXPECT_EQ(Next(-1, LVNI_SELECTED), 0);  // given back after the row was drawn
    seen.clear();
    // A second pump paints nothing, so the state changes made during the paint did not invalidate
    // the rows again.
    Pump();
    EXPECT_TRUE(Of(WM_DRAWITEM).empty());
}

TEST_F(ListViewTest, NotificationsKeepGoingToTheCreatingWindowAfterSetParent) {
    AddRows(4);
    // limit covers the list's old place in top, so at (0, 0) in limit the list stays where it was
    // on screen and RowPoint still hits its rows.
    HWND limit = Child(top, 200, RECT{kListAt.x, kListAt.y, kListAt.x + 220, kListAt.y + 200});
    SetParent(list, limit);
    MoveWindow(list, 0, 0, 220, 200, TRUE);
    Pump();
    seen.clear();
    Rec().Clear();
    headless->Click(top, RowPoint(2));
    headless->Click(top, RowPoint(2));
    Pump();
    // The two clicks on row 2 become one NM_DBLCLK, logged by top's hook.
    const auto clicks = Of(WM_NOTIFY, NM_DBLCLK);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].from, list);
    EXPECT_EQ(clicks[0].id, static_cast<UINT>(kListId));
    EXPECT_EQ(clicks[0].item, 2);
    EXPECT_FALSE(Of(WM_DRAWITEM).empty());
    // limit, the list's current parent, receives none of the notifications or draws.
    EXPECT_EQ(Rec().Count(limit, WM_NOTIFY), 0);
    EXPECT_EQ(Rec().Count(limit, WM_DRAWITEM), 0);
}

TEST_F(ListViewTest, ClicksKeysAndSetItemStateMoveTheSelectionAndTheFocus) {
    AddRows(12);
    // A click on row 2 focuses the list, then selects, focuses and marks that row alone, with no
    // double click.
    headless->Click(top, RowPoint(2));
    Pump();
    EXPECT_EQ(GetFocus(), list);
    EXPECT_EQ(Next(-1, LVNI_SELECTED), 2);
    EXPECT_EQ(Next(2, LVNI_SELECTED), -1);
    EXPECT_EQ(Next(-1, LVNI_FOCUSED), 2);
    EXPECT_EQ(SendMessage(list, LVM_GETSELECTIONMARK, 0, 0), 2);
    EXPECT_TRUE(Of(WM_NOTIFY, NM_DBLCLK).empty());

    struct KeyCase {
        int key;
        int expected;
    };
    // Each key moves a single selection together with the focus. From 2: Down gives 3, Up 2, End
    // 11, Home 0, Page Down 4 (the last row of the 5-row page starting at 0), Page Up 0, and Up at
    // row 0 stays at 0.
    for (const KeyCase k : {KeyCase{VK_DOWN, 3}, KeyCase{VK_UP, 2}, KeyCase{VK_END, 11}, KeyCase{VK_HOME, 0},
                            KeyCase{VK_NEXT, 4}, KeyCase{VK_PRIOR, 0}, KeyCase{VK_UP, 0}}) {
        headless->TypeKey(top, k.key);
        Pump();
        EXPECT_EQ(Next(-1, LVNI_SELECTED), k.expected) << k.key;
        EXPECT_EQ(Next(k.expected, LVNI_SELECTED), -1) << k.key;
        EXPECT_EQ(Next(-1, LVNI_FOCUSED), k.expected) << k.key;
    }
    headless->TypeKey(top, VK_END);
    Pump();
    // A top row of 7 shows rows 7 to 11, with the focused last row at the bottom of the 5-row
    // page.
    EXPECT_EQ(Top(), 12 - 5);  // the focused row was scrolled into view

    // Code sets states directly: one focus at a time, several selections.
    SetState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(Next(-1, LVNI_SELECTED), -1);
    SetState(4, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SetState(6, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(Next(-1, LVNI_SELECTED), 4);
    EXPECT_EQ(Next(4, LVNI_SELECTED), 6);
    EXPECT_EQ(Next(-1, LVNI_FOCUSED), 6);
    // Row 4 lost the focus to row 6 but kept its selection.
    EXPECT_EQ(SendMessage(list, LVM_GETITEMSTATE, 4, LVIS_SELECTED | LVIS_FOCUSED), static_cast<LRESULT>(LVIS_SELECTED));
    // The previous mark, 11, was left by the End key before the states were set in code.
    EXPECT_EQ(SendMessage(list, LVM_SETSELECTIONMARK, 0, 6), 11);
    EXPECT_EQ(SendMessage(list, LVM_GETSELECTIONMARK, 0, 0), 6);
    LVITEM past;
    past.state = LVIS_SELECTED;
    past.stateMask = LVIS_SELECTED;
    // Row 12 is one past the last of 12 rows, so the call fails.
    EXPECT_FALSE(SendMessage(list, LVM_SETITEMSTATE, 12, reinterpret_cast<LPARAM>(&past)));
}

TEST_F(ListViewTest, SubItemHitTestNamesTheRowTheColumnAndWhatWasHit) {
    // Columns 0 and 1 now span 0..120 and 120..180.
    SendMessage(list, LVM_SETCOLUMNWIDTH, 0, 120);
    AddColumn(1, "Size", 60);
    AddRows(10);
    struct Case {
        POINT at;
        int item;
        int subItem;
        UINT flags;
    };
    const int y0 = kDefaultHeader;
    // Point (5, 29) is on row 0's label and (130, 61) on row 1 in the Size column. x 190 lies past
    // both columns, y 10 is in the header, x -1 is left of the client area, and y 500 is below the
    // 10 rows, which end at 24 + 320 = 344.
    for (const Case k : {Case{{5, y0 + 5}, 0, 0, LVHT_ONITEMLABEL}, Case{{130, y0 + kRow + 5}, 1, 1, LVHT_ONITEMLABEL},
                         Case{{190, y0 + 5}, -1, 0, LVHT_NOWHERE}, Case{{5, 10}, -1, 0, LVHT_NOWHERE},
                         Case{{-1, y0 + 5}, -1, 0, LVHT_TOLEFT}, Case{{5, 500}, -1, 0, LVHT_BELOW}}) {
        LVHITTESTINFO hit;
        hit.pt = k.at;
        const int r = static_cast<int>(SendMessage(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
        EXPECT_EQ(r, k.item) << k.at.x << "," << k.at.y;
        EXPECT_EQ(hit.iItem, k.item);
        EXPECT_EQ(hit.iSubItem, k.subItem);
        EXPECT_EQ(hit.flags, k.flags) << k.at.x << "," << k.at.y;
    }
    // Scrolling 64 pixels moves two whole rows, so the point in the first row slot now hits row 2.
    SendMessage(list, LVM_SCROLL, 0, 2 * kRow);
    LVHITTESTINFO hit;
    hit.pt = POINT{5, y0 + 5};
    EXPECT_EQ(SendMessage(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 2);

    RECT r{};
    r.top = 1;
    r.left = LVIR_BOUNDS;
    // For this message, top carries the subitem index and left the LVIR code.
    ASSERT_TRUE(SendMessage(list, LVM_GETSUBITEMRECT, 3, reinterpret_cast<LPARAM>(&r)));
    EXPECT_EQ(r.left, 120);
    EXPECT_EQ(r.right, 180);
    EXPECT_EQ(r.top, y0 + kRow);  // row 3 with row 2 at the top
    r = RECT{LVIR_BOUNDS, 0, 0, 0};
    // Subitem 0 with LVIR_BOUNDS gives the whole row, from 0 to 180.
    ASSERT_TRUE(SendMessage(list, LVM_GETSUBITEMRECT, 3, reinterpret_cast<LPARAM>(&r)));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 180);
    r = RECT{LVIR_BOUNDS, 0, 0, 0};
    // Row 10 does not exist among rows 0..9.
    EXPECT_FALSE(SendMessage(list, LVM_GETSUBITEMRECT, 10, reinterpret_cast<LPARAM>(&r)));
}

TEST_F(ListViewTest, ScrollingByPixelsWheelAndScrollMessagesMovesWholeRowsWithinTheRange) {
    AddRows(20);  // 5 rows visible: the top row goes from 0 to 15
    struct Step {
        const char* what;
        std::function<void()> act;
        int top;
    };
    // 70 pixels is two rows (64), with the 6-pixel rest dropped, so the top row is 2. One wheel
    // notch moves 3 rows to 5, a line down gives 6, and a page up of 5 gives 1. The thumb sets 9,
    // far down clamps to 20 - 5 = 15, far up clamps to 0, and 31 pixels is less than a row, so the
    // top stays 0.
    const Step steps[] = {
        {"70 pixels down", [&] { SendMessage(list, LVM_SCROLL, 0, 70); }, 2},
        {"wheel towards the user", [&] { headless->Wheel(top, RowPoint(1), -WHEEL_DELTA); }, 5},
        {"line down", [&] { SendMessage(list, WM_VSCROLL, SB_LINEDOWN, 0); }, 6},
        {"page up", [&] { SendMessage(list, WM_VSCROLL, SB_PAGEUP, 0); }, 1},
        {"thumb", [&] { SendMessage(list, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 9), 0); }, 9},
        {"far down", [&] { SendMessage(list, LVM_SCROLL, 0, 10000); }, 15},
        {"far up", [&] { SendMessage(list, LVM_SCROLL, 0, -10000); }, 0},
        {"less than a row", [&] { SendMessage(list, LVM_SCROLL, 0, kRow - 1); }, 0},
    };
    for (const Step& s : steps) {
        s.act();
        Pump();
        EXPECT_EQ(Top(), s.top) << s.what;
        // The bar position tracks the top row, counted in rows.
        EXPECT_EQ(Bar(SB_VERT).nPos, s.top) << s.what;
    }
}

TEST_F(ListViewTest, RowsAddedWithRedrawOffAreLaidOutAndPaintedWhenRedrawComesBack) {
    Pump();
    // With redraw off, adding rows neither paints nor updates the scroll bar.
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    seen.clear();
    AddRows(10);
    Pump();
    EXPECT_TRUE(Of(WM_DRAWITEM).empty());
    EXPECT_EQ(Style() & WS_VSCROLL, 0u);
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    Pump();
    EXPECT_NE(Style() & WS_VSCROLL, 0u);
    // Turning redraw back on lays out the ten rows: a range of 0..9 with the bar shown, and a
    // paint.
    EXPECT_EQ(Bar(SB_VERT).nMax, 9);
    EXPECT_EQ(Of(WM_DRAWITEM).size(), 6u);  // five whole rows and the one cut by the bottom edge
}

LRESULT TallHeaderProc(HWND h, UINT m, WPARAM w, LPARAM l);
// The header's previous procedure, stored by the test before the resize that sends HDM_LAYOUT.
WNDPROC g_headerOld = nullptr;
constexpr int kTallHeader = 34;

LRESULT TallHeaderProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    // The previous procedure lays out first. For HDM_LAYOUT the header height and the top of the
    // area below it are then forced to 34, and the original result is returned.
    const LRESULT r = CallWindowProc(g_headerOld, h, m, w, l);
    if (m == HDM_LAYOUT) {
        auto* layout = reinterpret_cast<HDLAYOUT*>(l);
        layout->pwpos->cy = kTallHeader;
        layout->prc->top = kTallHeader;
    }
    return r;
}

TEST_F(ListViewTest, HeaderLayoutGoesThroughTheHeadersSubclassAndPlacesTheRows) {
    AddRows(3);
    HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
    ASSERT_NE(header, nullptr);
    // The list's own header has control id 0.
    EXPECT_EQ(GetDlgCtrlID(header), 0);
    EXPECT_EQ(SendMessage(header, HDM_GETITEMCOUNT, 0, 0), 1);
    // Replacing the header's window procedure means the resize below, which makes the list send
    // HDM_LAYOUT, passes through TallHeaderProc.
    g_headerOld = reinterpret_cast<WNDPROC>(SetWindowLongPtr(header, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TallHeaderProc)));
    MoveWindow(list, kListAt.x, kListAt.y, 220, 240, TRUE);
    RECT hr;
    GetClientRect(header, &hr);
    EXPECT_EQ(hr.bottom, kTallHeader);
    RECT row{LVIR_BOUNDS, 0, 0, 0};
    ASSERT_TRUE(SendMessage(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row)));
    EXPECT_EQ(row.top, kTallHeader);
    // (240 - 34) / 32 = 6 rows per page under the taller header.
    EXPECT_EQ(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0), (240 - kTallHeader) / kRow);

    RECT item{};
    ASSERT_TRUE(SendMessage(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(item.left, 0);
    EXPECT_EQ(item.right, 201);
    EXPECT_EQ(item.bottom, kTallHeader);
    char title[256] = {};
    HDITEM hd;
    hd.mask = HDI_TEXT | HDI_FORMAT | HDI_ORDER;
    hd.pszText = title;
    hd.cchTextMax = 255;
    ASSERT_TRUE(SendMessage(header, HDM_GETITEM, 0, reinterpret_cast<LPARAM>(&hd)));
    EXPECT_STREQ(title, "File");
    // Only one column exists, so index 1 fails.
    EXPECT_FALSE(SendMessage(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item)));
}

TEST_F(ListViewTest, DraggingAHeaderDividerResizesTheColumnOnlyWhileTheHeaderIsEnabled) {
    HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
    auto width = [&] { return static_cast<int>(SendMessage(list, LVM_GETCOLUMNWIDTH, 0, 0)); };
    // The drag grabs the divider at x 201, the right edge of column 0, at y 10 inside the 24-pixel
    // header, and drops it at x 150.
    auto drag = [&] {
        headless->MoveMouse(top, At(201, 10));
        headless->PressMouse(top, At(201, 10));
        headless->MoveMouse(top, At(150, 10));
        headless->ReleaseMouse(top, At(150, 10));
        Pump();
    };
    // While the header is disabled, the same drag leaves the width at 201.
    EnableWindow(header, FALSE);
    drag();
    EXPECT_EQ(width(), 201);
    EnableWindow(header, TRUE);
    drag();
    EXPECT_EQ(width(), 150);
}

TEST_F(ListViewTest, ItemTextIsCutToTheCallersBufferWithoutSplittingACharacter) {
    std::string name = "ab\xC3\xA9z";  // "abéz"
    LVITEM item;
    item.mask = LVIF_TEXT;
    item.pszText = name.data();
    SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    struct Case {
        int capacity;
        const char* expected;
    };
    // cchTextMax counts the terminator. Capacity 5 holds 4 bytes, so the two-byte character after
    // ab fits whole. Capacity 4 holds 3 bytes, which would split that character, so only ab is
    // kept. Capacity 1 leaves room for the terminator alone.
    for (const Case k : {Case{256, "ab\xC3\xA9z"}, Case{5, "ab\xC3\xA9"}, Case{4, "ab"}, Case{1, ""}}) {
        char buffer[256];
        // Filling with 'x' shows that the terminator is written exactly where the text stops.
        std::fill(std::begin(buffer), std::end(buffer), 'x');
        LVITEM out;
        out.pszText = buffer;
        out.cchTextMax = k.capacity;
        const auto n = SendMessage(list, LVM_GETITEMTEXT, 0, reinterpret_cast<LPARAM>(&out));
        EXPECT_STREQ(buffer, k.expected) << k.capacity;
        // The return value counts the bytes copied, without the terminator.
        EXPECT_EQ(n, static_cast<LRESULT>(std::string(k.expected).size()));
    }
    LVITEM out;
    char buffer[8] = "x";
    out.pszText = buffer;
    out.cchTextMax = 8;
    // Row 5 does not exist: 0 is returned and the buffer is emptied.
    EXPECT_EQ(SendMessage(list, LVM_GETITEMTEXT, 5, reinterpret_cast<LPARAM>(&out)), 0);
    EXPECT_STREQ(buffer, "");
    // The call returns the previous extended style, which is 0 for a new list.
    EXPECT_EQ(SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, 0x30), 0);
    EXPECT_EQ(SendMessage(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0), 0x30);
}

}  // namespace
}  // namespace ostrel::ui::test
