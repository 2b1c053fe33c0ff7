#include "skin/SkinListCtrl.h"

#include <cstring>

#include "platform/ui/core/CPaintDC.h"
#include "skin/DisplayText.h"
#include "skin/GdiScope.h"
#include "skin/MemDC.h"
#include "skin/SkinListRules.h"

namespace {

constexpr LONG kRowFontHeight = 20;
constexpr const char* kRowFace = "msyh.ttf";
constexpr int kRowTextBufferSize = 256;  // so at most 255 bytes of a name are drawn
constexpr UINT kSelectAgain = 0xFF;      // any state with the selected bit, under the selected mask

// Stretches a whole picture over `area`; a picture that is not there draws nothing.
void StretchPicture(CDC& dst, UINT pictureId, const RECT& area) {
    CBitmap picture;
    if (!picture.LoadBitmap(pictureId)) return;
    const SIZE size = BitmapSize(picture);
    CBitmapSourceDC source(dst, picture);
    dst.StretchBlt(area.left, area.top, area.right - area.left, area.bottom - area.top, &source, 0, 0, size.cx, size.cy,
                   SRCCOPY);
}

// Copies a tooltip text into the notification's field: its first 79
// characters and a terminator, never part of one.
void CopyTipText(const std::string& text, NMTTDISPINFO& tip) {
    constexpr size_t kMaxCharacterBytes = 4;
    static_assert(sizeof tip.szText >= (kToolTipTextChars - 1) * kMaxCharacterBytes + 1);
    const std::string safe = DisplaySafeText(text);
    const std::string_view shown = FirstCharacters(safe, kToolTipTextChars - 1);
    std::memcpy(tip.szText, shown.data(), shown.size());
    tip.szText[shown.size()] = '\0';
}

}  // namespace

bool CSkinListCtrl::s_bItemSelected = false;

BEGIN_MESSAGE_MAP(CSkinListCtrl, CListCtrl)
    ON_WM_NCCALCSIZE()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, &CSkinListCtrl::OnToolTipText)
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, &CSkinListCtrl::OnToolTipText)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &CSkinListCtrl::OnCustomDraw)
    ON_WM_MEASUREITEM_REFLECT()
END_MESSAGE_MAP()

CSkinListCtrl::CSkinListCtrl() = default;

CSkinListCtrl::~CSkinListCtrl() = default;

void CSkinListCtrl::PreSubclassWindow() {
    ModifyStyle(0, LVS_OWNERDRAWFIXED);
    if (HWND header = reinterpret_cast<HWND>(::SendMessage(m_hWnd, LVM_GETHEADER, 0, 0))) m_header.SubclassWindow(header);
    CListCtrl::PreSubclassWindow();
}

void CSkinListCtrl::MeasureItem(LPMEASUREITEMSTRUCT mis) {
    if (mis && m_nItemHeight > 0) mis->itemHeight = static_cast<UINT>(m_nItemHeight);
}

void CSkinListCtrl::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) {
    // A pending paint is done in the old frame first.
    UpdateWindow();
    Default();
}

// Never erased: the paint covers the whole client area.
BOOL CSkinListCtrl::OnEraseBkgnd(CDC*) { return FALSE; }

void CSkinListCtrl::OnCustomDraw(NMHDR* hdr, LRESULT* result) {
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
    // While an item paints it is not selected; afterwards its selection is what it was.
    const int item = static_cast<int>(draw->nmcd.dwItemSpec);
    switch (draw->nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
            *result = CDRF_NOTIFYITEMDRAW;
            return;
        case CDDS_ITEMPREPAINT:
            s_bItemSelected = GetItemState(item, LVIS_SELECTED) != 0;
            if (s_bItemSelected) SetItemState(item, 0, LVIS_SELECTED);
            *result = CDRF_NOTIFYPOSTPAINT;
            return;
        case CDDS_ITEMPOSTPAINT:
            if (s_bItemSelected) SetItemState(item, kSelectAgain, LVIS_SELECTED);
            *result = 0;
            return;
        default:
            *result = 0;
            return;
    }
}

void CSkinListCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
    CDC* target = dis ? CDC::FromHandle(dis->hDC) : nullptr;
    if (!target) return;
    CMemDC_ buffer(target, &dis->rcItem, FALSE);
    RECT clip;
    buffer.GetClipBox(&clip);
    buffer.SetBkMode(TRANSPARENT);
    CPaintFont font(buffer, kRowFontHeight, kRowFace);
    const int item = static_cast<int>(dis->itemID);
    buffer.SetTextColor(SkinRowTextColour(item, m_nSelItem));

    RECT row{};
    GetSubItemRect(item, 0, LVIR_BOUNDS, row);
    if (row.left > clip.right || row.right < clip.left) return;
    StretchPicture(buffer, SkinRowPicture(item, (dis->itemState & ODS_FOCUS) != 0), row);

    char text[kRowTextBufferSize] = {};
    GetItemText(item, 0, text, kRowTextBufferSize);
    row.left += kTextIndent;
    // No prefix: a file name with "&" shows its ampersand.
    buffer.DrawText(DisplaySafeText(text), &row, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
}

void CSkinListCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CMemDC_ buffer(&dc, &client, FALSE);
    // The header paints itself: the final copy leaves its pixels alone.
    CRect header(0, 0, 0, 0);
    if (HWND headerWindow = ::GetDlgItem(m_hWnd, 0)) {
        ::GetWindowRect(headerWindow, &header);
        ScreenToClient(&header);
        dc.ExcludeClipRect(&header);
    }
    DrawStripes(buffer, header.bottom);
    // The list paints its rows into the buffer; each comes back through DrawItem.
    DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(buffer.GetSafeHdc()), 0);
}

// The rows below the last item, striped like rows so the list looks filled to its bottom.
void CSkinListCtrl::DrawStripes(CDC& buffer, int headerBottom) {
    HWND headerWindow = reinterpret_cast<HWND>(::SendMessage(m_hWnd, LVM_GETHEADER, 0, 0));
    RECT item0{};
    if (!headerWindow || !::SendMessage(headerWindow, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item0))) return;
    CRect client;
    GetClientRect(&client);
    const int rows = SkinVisibleRowSlots(client.bottom, headerBottom, m_nItemHeight);
    for (int i = GetItemCount(); i < rows; ++i) {
        const int top = item0.bottom + i * m_nItemHeight;
        StretchPicture(buffer, SkinRowPicture(i, false), RECT{item0.left, top, item0.right, top + m_nItemHeight});
    }
}

INT_PTR CSkinListCtrl::OnToolHitTest(CPoint point, TOOLINFO* info) const {
    LVHITTESTINFO hit;
    hit.pt = point;
    ::SendMessage(m_hWnd, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    if (!(hit.flags & m_nTipHitMask)) return -1;
    const int id = SkinListToolId(hit.iItem, hit.iSubItem);
    if (info) {
        info->hwnd = m_hWnd;
        info->uId = static_cast<UINT_PTR>(id);
        info->lpszText = LPSTR_TEXTCALLBACK;  // asked for when the tip shows
        GetClientRect(&info->rect);
    }
    return id;
}

BOOL CSkinListCtrl::OnToolTipText(UINT, NMHDR* hdr, LRESULT* result) {
    auto* tip = reinterpret_cast<NMTTDISPINFO*>(hdr);
    // The list view's own tooltip asks with the list as its tool.
    if (hdr->idFrom == reinterpret_cast<UINT_PTR>(m_hWnd) && (tip->uFlags & TTF_IDISHWND)) return FALSE;
    *result = 0;
    POINT cursor = GetCurrentMessage()->pt;
    ScreenToClient(&cursor);
    LVHITTESTINFO hit;
    hit.pt = cursor;
    SubItemHitTest(&hit);
    if ((hit.flags & m_nTipHitMask) && hit.iSubItem == 0) {
        std::string text;
        if (m_pTipContext && m_pfnTipText) {
            m_pfnTipText(m_pTipContext, hit.iItem, &text);  // whatever it leaves is shown
        } else {
            text = GetItemText(hit.iItem, 0);
        }
        CopyTipText(text, *tip);
    }
    // The text is in place; the notification still goes on to the default procedure.
    return FALSE;
}

LRESULT CSkinListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if ((message == WM_VSCROLL || message == WM_HSCROLL) &&
        (LOWORD(wParam) == SB_THUMBPOSITION || LOWORD(wParam) == SB_THUMBTRACK)) {
        ScrollToThumb(message, HIWORD(wParam));
        return 1;
    }
    return CListCtrl::WindowProc(message, wParam, lParam);
}

void CSkinListCtrl::ScrollToThumb(UINT message, int track) {
    CRect client;
    GetClientRect(&client);
    // A failed read leaves zeros.
    SCROLLINFO vertical;
    SCROLLINFO horizontal;
    GetScrollInfo(SB_VERT, &vertical, SIF_ALL);
    GetScrollInfo(SB_HORZ, &horizontal, SIF_ALL);
    // Only the dragged axis moves.
    int dx = 0;
    int dy = 0;
    if (message == WM_VSCROLL) {
        dy = SkinThumbScrollPixels(track, vertical.nPos, vertical.nMax, vertical.nPage, client.bottom);
    } else {
        dx = SkinThumbScrollPixels(track, horizontal.nPos, horizontal.nMax, horizontal.nPage, client.right);
    }
    SendMessage(LVM_SCROLL, static_cast<WPARAM>(static_cast<LONG_PTR>(dx)), static_cast<LPARAM>(dy));
}
