#pragma once

// Device contexts, bitmaps, fonts and brushes as handles and calls the skin
// and the player draw with, drawn with cairo and pango.
//
// Pixels: a bitmap is a cairo ARGB32 image surface, so a pixel is one 32-bit
// value 0xAARRGGBB with premultiplied alpha (blue first in memory, as in a
// 32-bit DIB). GDI drawing writes opaque pixels; a new bitmap is opaque black.
// Window DCs draw into the window core's surface (ARGB32 or RGB24).
//
// Handles are table entries, not pointers: a call on a deleted handle fails.
// An object deleted while selected into a DC lives on until it is deselected.
// UI thread only.

#include <string_view>

#include "platform/ui/WinTypes.h"

// Raster operations (the ones the player uses).
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;

// Background modes.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// DrawText formats.
inline constexpr UINT DT_TOP = 0x0000;
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_NOCLIP = 0x0100;
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;
inline constexpr UINT DT_END_ELLIPSIS = 0x8000;

// Stock objects.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEFAULT_GUI_FONT = 17;

// Font weights.
inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_BOLD = 700;

// AlphaBlend.
inline constexpr BYTE AC_SRC_OVER = 0x00;
inline constexpr BYTE AC_SRC_ALPHA = 0x01;

// Region results (GetClipBox, ExcludeClipRect).
inline constexpr int ERROR_REGION = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;

inline constexpr int LF_FACESIZE = 32;

struct LOGFONT {
    LONG lfHeight = 0;  // > 0: cell height in pixels; < 0: character height; 0: default
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;  // 0 means FW_NORMAL
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char lfFaceName[LF_FACESIZE] = {};  // UTF-8; every face maps to the layer's one sans face
};

struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 1;
    WORD bmBitsPixel = 32;
    void* bmBits = nullptr;  // the pixel rows (top-down), or null
};

struct BLENDFUNCTION {
    BYTE BlendOp = AC_SRC_OVER;
    BYTE BlendFlags = 0;
    BYTE SourceConstantAlpha = 255;
    BYTE AlphaFormat = 0;  // AC_SRC_ALPHA: the source carries premultiplied alpha
};

struct TEXTMETRIC {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
};

// Any GDI object handle, as the object calls accept them: bitmaps, fonts and
// brushes pass where a generic handle is asked for.
struct AnyGdiObject {
    AnyGdiObject(HGDIOBJ h) : handle(h) {}  // NOLINT: implicit by design
    AnyGdiObject(HBITMAP h) : handle(reinterpret_cast<HGDIOBJ>(h)) {}  // NOLINT
    AnyGdiObject(HFONT h) : handle(reinterpret_cast<HGDIOBJ>(h)) {}    // NOLINT
    AnyGdiObject(HBRUSH h) : handle(reinterpret_cast<HGDIOBJ>(h)) {}   // NOLINT
    AnyGdiObject(decltype(nullptr)) {}                                 // NOLINT
    HGDIOBJ handle = nullptr;
};

// Device contexts.
HDC CreateCompatibleDC(HDC dc);  // dc may be null
BOOL DeleteDC(HDC dc);
HGDIOBJ SelectObject(HDC dc, AnyGdiObject obj);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
inline constexpr UINT OBJ_BRUSH = 2;
inline constexpr UINT OBJ_FONT = 6;
inline constexpr UINT OBJ_BITMAP = 7;

COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL GetWindowOrgEx(HDC dc, POINT* origin);
int GetClipBox(HDC dc, RECT* box);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);

// Objects.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// A bitmap from 32-bit premultiplied pixels, top-down rows of width*4 bytes.
HBITMAP CreateBitmapFromPixels(int width, int height, const DWORD* pixels);
HBRUSH CreateSolidBrush(COLORREF color);
HFONT CreateFontIndirect(const LOGFONT* font);
HGDIOBJ GetStockObject(int which);
BOOL DeleteObject(AnyGdiObject obj);
// BITMAP for a bitmap, LOGFONT for a font; returns the bytes written, 0 on failure.
int GetObject(AnyGdiObject obj, int size, void* out);
// Marks a bitmap's pixels changed after writing through BITMAP::bmBits.
void GdiBitmapPixelsChanged(HBITMAP bitmap);

// Filling and copying.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL FillSolidRect(HDC dc, const RECT* rect, COLORREF color);
BOOL DrawFocusRect(HDC dc, const RECT* rect);
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop);
// Nearest-pixel scaling.
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int widthSrc,
                int heightSrc, DWORD rop);
// Copies all but the pixels whose colour is `transparent`, scaling to nearest pixel.
BOOL TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int widthSrc,
                    int heightSrc, UINT transparent);
BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int widthSrc,
                int heightSrc, BLENDFUNCTION blend);
// An icon (see LoadIcon) at its own size, blended over what is there.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
COLORREF GetPixel(HDC dc, int x, int y);  // CLR_INVALID outside the DC's surface
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Text (UTF-8).
int DrawText(HDC dc, std::string_view text, RECT* rect, UINT format);
BOOL TextOut(HDC dc, int x, int y, std::string_view text);
BOOL GetTextExtentPoint32(HDC dc, std::string_view text, SIZE* size);
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);

// System colours (the classic defaults; there is no theme to follow).
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_3DDKSHADOW = 21;
inline constexpr int COLOR_3DLIGHT = 22;
COLORREF GetSysColor(int index);  // 0 for an unknown index
HBRUSH GetSysColorBrush(int index);  // a shared brush that DeleteObject leaves alone
