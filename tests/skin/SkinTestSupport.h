#pragma once

// Pictures the skin tests draw with, made in the test: every cell and band
// has a colour of its own, so a pixel read back says which picture (and
// which part of it) was drawn there.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/ui/gdi/Gdi.h"
#include "res/ResourceIds.h"
#include "tests/platform/ui/gdi/PixelTestUtil.h"
#include "tests/skin/SkinFixtures.h"

namespace ostrel::skin::test {

constexpr int kCell = 13;  // the cell size of the player's scroll skin (117 x 39)
constexpr int kSkinColumns = 9;
constexpr int kSkinRows = 3;
constexpr int kThumbCap = 3;

// The colour of skin cell (column, row), caps of thumb cells aside.
constexpr COLORREF CellColour(int column, int row) {
    return RGB(20 + column * 25, 30 + row * 70, 0);
}
// Thumb cells (columns 2 and 6) carry their 3-pixel caps in colours of their own.
constexpr COLORREF CapColour(int column, int row, bool start) {
    return RGB(20 + column * 25, 30 + row * 70, start ? 200 : 120);
}

// 0x00RRGGBB, as a window's backing surface holds a colour.
constexpr uint32_t Rgb(COLORREF c) {
    return (uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) | GetBValue(c);
}

// A skin of 9 x 3 cells of `cell` pixels, coloured as above. The caller deletes it.
inline HBITMAP MakeScrollSkin(int cell = kCell, int columns = kSkinColumns) {
    const int width = cell * columns;
    const int height = cell * kSkinRows;
    std::vector<DWORD> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int column = x / cell;
            const int row = y / cell;
            const int cx = x % cell;
            const int cy = y % cell;
            COLORREF c = CellColour(column, row);
            if (column == 2 && cy < kThumbCap) c = CapColour(column, row, true);
            if (column == 2 && cy >= cell - kThumbCap) c = CapColour(column, row, false);
            if (column == 6 && cx < kThumbCap) c = CapColour(column, row, true);
            if (column == 6 && cx >= cell - kThumbCap) c = CapColour(column, row, false);
            pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = 0xFF000000u | Rgb(c);
        }
    }
    return CreateBitmapFromPixels(width, height, pixels.data());
}

// The header's and rows' pictures, at the sizes of the real ones: every row
// of the header band a grey of its own, rows with a top line and a body.
constexpr COLORREF BandColour(int y) {
    return RGB(100 + 3 * y, 100 + 3 * y, 100 + 3 * y);
}
constexpr int kBandHeight = 34;
constexpr COLORREF kSeparatorColour = RGB(200, 40, 200);
constexpr int kRowPictureHeight = 32;
constexpr COLORREF kRowTopLine = RGB(38, 38, 38);
constexpr COLORREF kEvenBody = RGB(0, 0, 120);
constexpr COLORREF kOddBody = RGB(0, 120, 0);
constexpr COLORREF kFocusTopLine = RGB(215, 90, 81);
constexpr COLORREF kFocusBody = RGB(150, 20, 20);

inline std::vector<uint32_t> RowPicture(COLORREF top, COLORREF body) {
    std::vector<uint32_t> pixels(8 * kRowPictureHeight, Rgb(body));
    std::fill(pixels.begin(), pixels.begin() + 8, Rgb(top));
    return pixels;
}

inline void RegisterListPictures() {
    std::vector<uint32_t> band;
    for (int y = 0; y < kBandHeight; ++y) band.insert(band.end(), 8, Rgb(BandColour(y)));
    ui::test::RegisterBmp(IDB_HEADER_BACK, 8, kBandHeight, band);
    ui::test::RegisterBmp(IDB_HEADER_SEPARATOR, 1, 6, std::vector<uint32_t>(6, Rgb(kSeparatorColour)));
    ui::test::RegisterBmp(IDB_ROW_EVEN, 8, kRowPictureHeight, RowPicture(kRowTopLine, kEvenBody));
    ui::test::RegisterBmp(IDB_ROW_ODD, 8, kRowPictureHeight, RowPicture(kRowTopLine, kOddBody));
    ui::test::RegisterBmp(IDB_ROW_FOCUS, 8, kRowPictureHeight, RowPicture(kFocusTopLine, kFocusBody));
}

// Text drawn white on black in a font made as the controls make theirs: the
// reference a control's own drawing of a title or a name is compared with.
inline std::unique_ptr<ui::test::MemoryDC> ReferenceText(SIZE size, LONG fontHeight, const char* face, const char* text,
                                                         RECT rect, UINT format) {
    auto dc = std::make_unique<ui::test::MemoryDC>(size.cx, size.cy);
    LOGFONT lf{};
    lf.lfHeight = fontHeight;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(dc->dc, font);
    SetTextColor(dc->dc, RGB(255, 255, 255));
    SetBkMode(dc->dc, TRANSPARENT);
    DrawText(dc->dc, text, &rect, format);
    SelectObject(dc->dc, old);
    DeleteObject(font);
    return dc;
}

}  // namespace ostrel::skin::test
