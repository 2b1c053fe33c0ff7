// The skinned list: its rows, stripes and header as painted, its tooltips,
// its thumb scrolling and its quiet custom draw.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/skin/SkinListTestSupport.h"

namespace ostrel::ui::test {
namespace {

using namespace skin::test;

constexpr uint32_t kBlack = 0;
constexpr int kProbeX = 180;  // right of every name, left of the column's end

class SkinListTest : public SkinListTestBase {
protected:
    // Whether some pixel of a row's text area has exactly this colour.
    bool TextColourIn(int row, COLORREF colour) {
        // Rows are scanned from one pixel below their top, skipping the top line, up to the next
        // row's top, and only in the first 150 columns.
        const uint32_t want = Rgb(colour);
        for (int y = kHeaderHeight + row * kRowHeight + 1; y < kHeaderHeight + (row + 1) * kRowHeight; ++y) {
            for (int x = 0; x < 150; ++x) {
                if (At(x, y) == want) return true;
            }
        }
        return false;
    }
};

// Row 1 gets focus and selection through the list view, while m_nSelItem = 2 marks row 2 through
// the control's own field; rows 0 and 3 are plain.
TEST_F(SkinListTest, RowsTakeTheirPictureAndTextColourFromFocusAndMark) {
    MakeList(220, 500);
    Fill(4);
    list->SetFocus();
    list->SetItemState(1, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    // m_nSelItem is set directly, without a message, so the paint that follows is the first to use
    // it.
    list->m_nSelItem = 2;
    PaintAll();
    struct Row {
        COLORREF top;
        COLORREF body;
        COLORREF text;
    };
    // Plain rows alternate by index: 0 and 2 take the even body and 3 the odd body. Row 1 takes
    // the focus pictures in place of its stripe, and row 2's mark changes only its text colour.
    const Row rows[] = {
        {kRowTopLine, kEvenBody, kSkinRowTextColour},
        {kFocusTopLine, kFocusBody, kSkinRowTextColour},  // focused, whatever its number
        {kRowTopLine, kEvenBody, kSkinMarkedRowTextColour},
        {kRowTopLine, kOddBody, kSkinRowTextColour},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const int top = kHeaderHeight + i * kRowHeight;
        // At kProbeX the pixel lies right of every name, so the top line and the body at y + 16
        // are read without text over them.
        EXPECT_EQ(At(kProbeX, top), Rgb(rows[i].top));
        EXPECT_EQ(At(kProbeX, top + 16), Rgb(rows[i].body));
        // x 0 shows the row picture also starts at the list's left edge.
        EXPECT_EQ(At(0, top + 16), Rgb(rows[i].body));
        EXPECT_TRUE(TextColourIn(i, rows[i].text));
        // Each row must use exactly one of the two text colours, so the colour it does not expect
        // must be absent.
        const COLORREF other = rows[i].text == kSkinRowTextColour ? kSkinMarkedRowTextColour : kSkinRowTextColour;
        EXPECT_FALSE(TextColourIn(i, other));
    }

    // The focused row marked too: green on red. A mark past the last row marks nothing.
    list->m_nSelItem = 1;
    PaintAll();
    EXPECT_TRUE(TextColourIn(1, kSkinMarkedRowTextColour));
    EXPECT_EQ(At(kProbeX, kHeaderHeight + kRowHeight + 16), Rgb(kFocusBody));
    // With 4 rows the indices run 0 to 3, so 9 matches no row and every row is drawn with the
    // plain text colour.
    list->m_nSelItem = 9;
    PaintAll();
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(TextColourIn(i, kSkinMarkedRowTextColour)) << i;
}

TEST_F(SkinListTest, RowsAreMeasuredAt32BelowA34PixelHeader) {
    MakeList(220, 500);
    Fill(2);
    RECT row{};
    // Row 1's bounds run from 34 + 32 = 66 to 98, so the rows start right under the 34-high header
    // and are 32 high each.
    list->GetSubItemRect(1, 0, LVIR_BOUNDS, row);
    EXPECT_EQ(row.top, kHeaderHeight + kRowHeight);
    EXPECT_EQ(row.bottom, kHeaderHeight + 2 * kRowHeight);
    RECT header;
    list->m_header.GetClientRect(&header);
    EXPECT_EQ(header.bottom, kHeaderHeight);
    // Both handles are equal, so m_header is the list view's own header window subclassed, not a
    // second control.
    EXPECT_EQ(list->m_header.m_hWnd, list->GetHeaderCtrl()->m_hWnd) << "the header is taken over with the list";
    EXPECT_NE(list->GetStyle() & LVS_OWNERDRAWFIXED, 0u);
    PaintAll();
    // y 10 lies inside the header, so the list's top area shows the header's band and not a row.
    EXPECT_EQ(At(0, 10), Rgb(BandColour(10))) << "the header paints its band over the list's top";
}

TEST_F(SkinListTest, StripesFillTheListBelowItsLastItem) {
    // Client bottom 500, header 34, rows 32: 15 row slots; 3 items leave stripes 3 to 14.
    MakeList(220, 500);
    Fill(3);
    PaintAll();
    // The first stripe, 3, starts at 34 + 3 * 32 = 130: its top line is at 130 and its body starts
    // at 131.
    EXPECT_EQ(At(kProbeX, 130), Rgb(kRowTopLine)) << "the first stripe at 130";
    EXPECT_EQ(At(kProbeX, 131), Rgb(kOddBody)) << "with the odd picture";
    // 163 = 34 + 4 * 32 + 1, the first body line of stripe 4, which is even.
    EXPECT_EQ(At(kProbeX, 163), Rgb(kEvenBody));
    // Stripe 14 starts at 34 + 14 * 32 = 482 and would end at 514; the client stops at 500, so 499
    // is its last visible line.
    EXPECT_EQ(At(kProbeX, 499), Rgb(kEvenBody)) << "the last stripe, 14, is cut by the bottom edge";
    // x 205 lies past the column's end, and there no stripe is drawn.
    EXPECT_EQ(At(205, 131), kBlack) << "stripes span the column only";
}

TEST_F(SkinListTest, AnEmptyListIsStripedFromTheTopAndAListWithoutColumnsIsNot) {
    MakeList(220, 500);
    PaintAll();
    // With no items the stripes begin at slot 0: y 35 is the even body and y 67 = 34 + 32 + 1 is
    // the odd body.
    EXPECT_EQ(At(kProbeX, kHeaderHeight + 1), Rgb(kEvenBody));
    EXPECT_EQ(At(kProbeX, kHeaderHeight + kRowHeight + 1), Rgb(kOddBody));
    // The first list is destroyed before the second is made, so both use the same place in the
    // dialog.
    list.reset();
    // The list is made again with false, the case the test's name calls a list without columns;
    // with nothing to span, no stripe is drawn.
    MakeList(220, 500, false);
    PaintAll();
    EXPECT_EQ(At(kProbeX, 200), kBlack);
}

TEST_F(SkinListTest, ToolsAreRowLabelsWithIdsOfRowTimesAHundred) {
    MakeList(220, 500);
    Fill(5);
    // Only hits that report LVHT_ONITEMLABEL make a tool, so points outside a row's label give -1.
    list->m_nTipHitMask = LVHT_ONITEMLABEL;
    struct Case {
        POINT at;
        INT_PTR id;
    };
    // Row 3 gives id 300 and row 0 gives id 0, so 0 is a valid id and only a negative result means
    // no tool.
    const Case cases[] = {
        {POINT{20, kHeaderHeight + 3 * kRowHeight + 5}, 300},
        {POINT{20, kHeaderHeight + 5}, 0},
        {POINT{20, kHeaderHeight + 6 * kRowHeight}, -1},  // below the last item
        {POINT{20, 10}, -1},                              // on the header
    };
    for (const Case& c : cases) {
        TOOLINFO info;
        EXPECT_EQ(list->OnToolHitTest(CPoint(c.at), &info), c.id) << c.at.y;
        // A missed hit fills no TOOLINFO, so its fields are checked only for hits.
        if (c.id < 0) continue;
        EXPECT_EQ(info.hwnd, list->m_hWnd);
        EXPECT_EQ(info.uId, static_cast<UINT_PTR>(c.id));
        // LPSTR_TEXTCALLBACK makes the tooltip ask the list for text each time, which the tip
        // tests below answer through TTN_NEEDTEXTW.
        EXPECT_EQ(info.lpszText, LPSTR_TEXTCALLBACK);
        // The tool rectangle reaches the list's full client size, 220 by 500, not just the row
        // that was hit.
        EXPECT_EQ(info.rect.right, 220);
        EXPECT_EQ(info.rect.bottom, 500);
    }
}

// TipOwner records each row the list asks about and answers with a fixed string. The list passes
// back m_pTipContext as the void pointer, which is how Text finds its object.
struct TipOwner {
    std::string answer;
    std::vector<int> asked;
    static bool Text(void* context, int row, std::string* text) {
        auto* self = static_cast<TipOwner*>(context);
        self->asked.push_back(row);
        *text = self->answer;
        return true;
    }
};

class SkinListTipTest : public SkinListTest {
protected:
    void SetUp() override {
        SkinListTest::SetUp();
        MakeList(400, 500);
        Fill(5);
        // A second column with text in row 3 gives a sub-item to hover, to show that only the
        // first column's label yields text.
        list->InsertColumn(1, "Size", LVCFMT_LEFT, 100);
        list->SetItemText(3, 1, "1 MB");
        list->m_nTipHitMask = LVHT_ONITEMLABEL;
        list->m_pTipContext = &owner;
        list->m_pfnTipText = &TipOwner::Text;
        // sender serves as hwndFrom of the notification, a window that is neither the list nor its
        // own tooltip.
        sender = Child(dialog->m_hWnd, 0, RECT{0, 0, 1, 1});  // stands in for the tooltip window
    }
    // Asks the list for the text of the tool under a point, as the tooltip does.
    std::string Ask(POINT at, UINT_PTR toolId = 300, UINT flags = 0, const char* before = "") {
        headless->MoveMouse(dialog->m_hWnd, InDialog(at.x, at.y));
        Pump();
        NMTTDISPINFO di;
        di.hdr.hwndFrom = sender;
        di.hdr.idFrom = toolId;
        di.hdr.code = TTN_NEEDTEXTW;
        di.lpszText = di.szText;
        di.uFlags = flags;
        // szText is set to before, so an answer the list leaves alone can be seen to stay
        // unchanged.
        std::strcpy(di.szText, before);
        list->SendMessage(WM_NOTIFY, toolId, reinterpret_cast<LPARAM>(&di));
        return di.szText;
    }
    // The point lies 5 pixels into row 3 and 20 pixels from the left, on its label.
    POINT Row3Label() const { return POINT{20, kHeaderHeight + 3 * kRowHeight + 5}; }

    TipOwner owner;
    HWND sender = nullptr;
};

TEST_F(SkinListTipTest, TheTextComesFromTheCallbackForTheRowUnderTheMouse) {
    owner.answer = "/media/card/VIDEO/Front/clip 3.ts";
    EXPECT_EQ(Ask(Row3Label()), owner.answer);
    // The callback is asked exactly once, for row 3, the row under the mouse.
    EXPECT_EQ(owner.asked, std::vector<int>{3});

    // The field holds 79 characters and a terminator, however many bytes they take.
    const std::string cjk = "\xE8\xA1\x8C";
    const std::string car = "\xF0\x9F\x9A\x97";
    std::string cjkPath = "/media/";
    for (int i = 0; i < 100; ++i)
        cjkPath += cjk;
    // 100 x's are cut to 79. The repeated sequence keeps the seven-byte prefix and 72 whole
    // repeats, and a four-byte sequence after 78 x's is kept whole while "yz" is dropped. 78 x's
    // plus a two-byte sequence come back unchanged. In the last two cases some bytes of the path
    // are expected back as a different byte sequence.
    const std::pair<std::string, std::string> cut[] = {
        {std::string(100, 'x'), std::string(79, 'x')},
        {cjkPath, cjkPath.substr(0, 7 + 72 * cjk.size())},
        {std::string(78, 'x') + car + "yz", std::string(78, 'x') + car},
        {std::string(78, 'x') + "\xC3\xA9", std::string(78, 'x') + "\xC3\xA9"},
        {"/card/\xFF.ts", "/card/\xEF\xBF\xBD.ts"},
        {"/card/clip\xE2\x80\xAEst.exe", "/card/clip\xEF\xBF\xBDst.exe"},
    };
    for (const auto& [path, shown] : cut) {
        owner.answer = path;
        EXPECT_EQ(Ask(Row3Label()), shown) << path;
    }

    owner.answer.clear();
    EXPECT_EQ(Ask(Row3Label()), "") << "an empty text: no tooltip";

    owner.asked.clear();
    // kColumnWidth + 20 lands in the second column, where the callback is not even called.
    EXPECT_EQ(Ask(POINT{kColumnWidth + 20, Row3Label().y}), "") << "sub-items give no text";
    EXPECT_TRUE(owner.asked.empty());

    list->m_pfnTipText = nullptr;
    // With no callback the tip shows the row's item text as Fill gave it.
    EXPECT_EQ(Ask(Row3Label()), "20140717-000003.ts") << "without a callback: the row's own text";
}

TEST_F(SkinListTipTest, TheListViewsOwnTooltipIsLeftAlone) {
    owner.answer = "path";
    // An id equal to the list's handle together with TTF_IDISHWND marks the list view's own
    // tooltip: szText keeps its "untouched" content and the callback is not called.
    EXPECT_EQ(Ask(Row3Label(), reinterpret_cast<UINT_PTR>(list->m_hWnd), TTF_IDISHWND, "untouched"), "untouched");
    EXPECT_TRUE(owner.asked.empty());
    // An id above 16 bits is still handled as a row tool. The answer comes for the row under the
    // mouse, row 3, although only 5 rows exist.
    EXPECT_EQ(Ask(Row3Label(), 1000300), "path") << "a tool id past 16 bits (row 10,003)";
}

TEST_F(SkinListTipTest, HoveringARowShowsItsTooltipAndAnEmptyTextShowsNone) {
    // EnableToolTips makes a real tooltip window whose parent is the list, which tipShown then
    // finds by class.
    list->EnableToolTips(TRUE);
    const auto tipShown = [&] {
        const HWND tip = FindWindow(TOOLTIPS_CLASS, nullptr);
        return tip && GetParent(tip) == list->m_hWnd && IsWindowVisible(tip);
    };
    owner.answer = "/media/card/VIDEO/Front/clip 2.ts";
    headless->MoveMouse(dialog->m_hWnd, InDialog(20, kHeaderHeight + 2 * kRowHeight + 5));
    // RunFor(1000) gives the hover delay time to pass, so the tooltip can ask for text and appear.
    headless->RunFor(1000);
    EXPECT_EQ(owner.asked, std::vector<int>{2});
    EXPECT_TRUE(tipShown());

    owner.answer.clear();
    headless->MoveMouse(dialog->m_hWnd, InDialog(20, kHeaderHeight + 4 * kRowHeight + 5));
    // The empty answer for row 4 is still requested, but then no visible tooltip remains.
    headless->RunFor(1000);
    EXPECT_EQ(owner.asked.back(), 4);
    EXPECT_FALSE(tipShown());
}

TEST_F(SkinListTest, ThumbMessagesScrollByPixelsOnTheirOwnAxisOnly) {
    MakeList(220, 955);
    Fill(10000);
    // (955 - 34) / 32 is about 28.8, so 28 whole rows fit, and the scroll arithmetic below depends
    // on that.
    ASSERT_EQ(list->GetCountPerPage(), 28);
    const auto thumb = [&](UINT message, UINT code, int track) {
        list->SendMessage(message, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(track)), 0);
        return list->GetTopIndex();
    };
    // The client is 955 high: a unit of track is 955 / 28 pixels, cut to rows of 32.
    EXPECT_EQ(thumb(WM_VSCROLL, SB_THUMBTRACK, 5000), 170535 / 32);
    EXPECT_EQ(thumb(WM_VSCROLL, SB_THUMBTRACK, 5329), 5329) << "at the position: no move";
    // 9972 is 10,000 rows less one page of 28, the greatest top index, and it is reached exactly.
    EXPECT_EQ(thumb(WM_VSCROLL, SB_THUMBPOSITION, 9972), 9972) << "to the end of 10,000 rows, no overflow";
    EXPECT_EQ(thumb(WM_VSCROLL, SB_THUMBTRACK, 0), 0);
    EXPECT_EQ(thumb(WM_HSCROLL, SB_THUMBTRACK, 50), 0) << "a horizontal drag leaves the rows alone";
    // SB_LINEDOWN from the top gives 1, the list view's normal one-row step.
    EXPECT_EQ(thumb(WM_VSCROLL, SB_LINEDOWN, 0), 1) << "other codes: the list's own handling";
}

// drawn counts painted rows; it is reset after the first Pump so only the forced repaint is
// counted.
TEST_F(SkinListTest, HidingTheSelectionAroundEachRowCausesNoFurtherPaint) {
    MakeList(220, 500);
    Fill(3);
    list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    Pump();
    list->drawn = 0;
    list->Invalidate();
    Pump();
    // Three items give three drawn rows; the stripes below them do not count.
    EXPECT_EQ(list->drawn, 3);
    Pump();
    Pump();
    // Two more pumps leave the count at 3 and no update region pending, so painting invalidates
    // nothing.
    EXPECT_EQ(list->drawn, 3) << "no repaint loop";
    RECT pending;
    EXPECT_FALSE(GetUpdateRect(list->m_hWnd, &pending, FALSE));
    // Row 1 is reported selected after the paint, and the static s_bItemSelected is false again.
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 1) << "the selection is back after the paint";
    EXPECT_FALSE(CSkinListCtrl::s_bItemSelected);
}

TEST_F(SkinListTest, RowNamesAreDrawnWithoutPrefixes) {
    // The even row picture becomes a black 8x32 BMP, so row 0, which is even, has a black
    // background to compare on.
    ui::test::RegisterBmp(IDB_ROW_EVEN, 8, 32, std::vector<uint32_t>(8 * 32, 0));  // black rows, to compare on
    MakeList(220, 500);
    list->InsertItem(0, "R&D.ts");
    PaintAll();
    // The reference covers the row's text area from kTextIndent to the column's end, with the font
    // file and size the rows are expected to use.
    const auto render = [](UINT format) {
        return ReferenceText(SIZE{220, kRowHeight}, 20, "msyh.ttf", "R&D.ts",
                             RECT{CSkinListCtrl::kTextIndent, 0, kColumnWidth, kRowHeight}, format);
    };
    const auto same = [&](const MemoryDC& reference) {
        for (int y = 0; y < kRowHeight; ++y) {
            for (int x = 0; x < kColumnWidth; ++x) {
                // Row 0 starts at kHeaderHeight, so the reference's y is shifted by the header
                // height on the screen.
                if (Rgb(reference.At(x, y)) != At(x, kHeaderHeight + y)) return false;
            }
        }
        return true;
    };
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
    EXPECT_TRUE(same(*render(format | DT_NOPREFIX)));
    // Without DT_NOPREFIX the '&' is taken as a prefix, so that rendering must not match the row.
    EXPECT_FALSE(same(*render(format)));
}

}  // namespace
}  // namespace ostrel::ui::test
