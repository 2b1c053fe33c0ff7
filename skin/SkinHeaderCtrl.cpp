/*
 * Paints the skinned header through a buffer and pins its height. OnLayout lets the header's
 * default layout run, then overrides its height and the top of the area left for the rows. OnPaint
 * fills the buffer black and stretches the band. It then draws each column's separator and title,
 * and the buffer reaches the screen when it leaves scope.
 */
#include "skin/SkinHeaderCtrl.h"

#include "platform/ui/core/CPaintDC.h"
#include "res/ResourceIds.h"
#include "skin/GdiScope.h"
#include "skin/MemDC.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kTitleColour = RGB(255, 255, 255);
constexpr LONG kTitleFontHeight = 20;
constexpr const char* kTitleFace = "msyhbd.ttf";
// Insets of a title inside its column; the top one places it, there is no vertical centring.
constexpr RECT kTitleInsets{2, 7, 2, 2};
constexpr int kTitleBufferSize = 256;
constexpr int kTitleLimit = 255;  // terminator included

}  // namespace

BEGIN_MESSAGE_MAP(CSkinHeaderCtrl, CHeaderCtrl)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(HDM_LAYOUT, &CSkinHeaderCtrl::OnLayout)
END_MESSAGE_MAP()

CSkinHeaderCtrl::CSkinHeaderCtrl() = default;

CSkinHeaderCtrl::~CSkinHeaderCtrl() = default;

// Nothing is erased: the paint covers the whole client area.
BOOL CSkinHeaderCtrl::OnEraseBkgnd(CDC*) { return FALSE; }

LRESULT CSkinHeaderCtrl::OnLayout(WPARAM, LPARAM lParam) {
    // The default layout fills in the position first; only the height and the area below are
    // replaced, so with m_nHeight 34 the header is 34 pixels high and the rows start at y = 34.
    const LRESULT result = Default();
    auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
    if (layout && layout->pwpos && layout->prc) {
        layout->pwpos->cy = m_nHeight;
        layout->prc->top = m_nHeight;
    }
    return result;
}

void CSkinHeaderCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CMemDC_ buffer(&dc, &client, FALSE);
    // The buffer starts as a fresh bitmap, so whatever the band and the titles leave uncovered
    // shows this black.
    buffer.FillSolidRect(&client, kBlack);

    CBitmap band;
    // With a 400-pixel client the band is 382 wide and the last 18 pixels stay black; a client 18
    // pixels wide or narrower, or a band that fails to load, leaves the whole header black.
    const int bandWidth = client.Width() - kBlackRightEdge;
    if (bandWidth > 0 && band.LoadBitmap(IDB_HEADER_BACK)) {
        CBitmapSourceDC source(buffer, band);
        // The band's first pixel column, stretched along the header.
        buffer.StretchBlt(0, 0, bandWidth, kBandHeight, &source, 0, 0, 1, BitmapSize(band).cy, SRCCOPY);
    }

    const int count = GetItemCount();
    CBitmap separator;
    separator.LoadBitmap(IDB_HEADER_SEPARATOR);
    const SIZE separatorSize = BitmapSize(separator);
    CBitmapSourceDC separatorSource(buffer, separator);
    for (int i = 0; i < count; ++i) {
        CRect column;
        GetItemRect(i, &column);
        // Column 0 gets no separator; if the separator failed to load, only the separators are
        // skipped and the titles still draw.
        if (i >= 1 && separator.m_hObject) {
            buffer.StretchBlt(column.left, 0, 1, kBandHeight, &separatorSource, 0, 0, separatorSize.cx, separatorSize.cy,
                              SRCCOPY);
        }
        CPaintFont font(buffer, kTitleFontHeight, kTitleFace);
        buffer.SetTextColor(kTitleColour);
        buffer.SetBkMode(TRANSPARENT);

        // With these insets a column spanning (100, 0, 250, 34) puts its title in (102, 7, 248,
        // 32); single-line text without vertical centring starts at that top.
        RECT text{column.left + kTitleInsets.left, column.top + kTitleInsets.top, column.right - kTitleInsets.right,
                  column.bottom - kTitleInsets.bottom};
        // Zeroed, so a failed GetItem draws an empty title.
        char title[kTitleBufferSize] = {};
        HDITEM item;
        item.mask = HDI_TEXT | HDI_FORMAT | HDI_ORDER;
        item.pszText = title;
        item.cchTextMax = kTitleLimit;
        GetItem(i, &item);
        // No prefix: a name with "&" shows its ampersand.
        buffer.DrawText(title, &text, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
}
