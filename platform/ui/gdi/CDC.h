#pragma once

// The framework's device context class over an HDC. A CDC made with
// CreateCompatibleDC (or given a handle with Attach) deletes that DC when
// destroyed; wrappers from FromHandle never do. UI thread only.

#include <string_view>

#include "platform/ui/WinTypes.h"
#include "platform/ui/gdi/CGdiObject.h"
#include "platform/ui/gdi/Gdi.h"

class CDC {
public:
    CDC() = default;
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // The CDC attached to `dc`, or a temporary wrapper that lives until the DC is deleted or released.
    static CDC* FromHandle(HDC dc);
    BOOL Attach(HDC dc);
    HDC Detach();
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();
    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    // Never a printer on this platform.
    BOOL IsPrinting() const { return m_bPrinting; }

    // Selection returns the previously selected object's wrapper (null on failure).
    CBitmap* SelectObject(CBitmap* bitmap);
    CFont* SelectObject(CFont* font);
    CBrush* SelectObject(CBrush* brush);
    CGdiObject* SelectObject(CGdiObject* object);
    HGDIOBJ SelectObject(AnyGdiObject object);
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;

    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const;
    int SetBkMode(int mode);
    int GetBkMode() const;
    // The previous origin.
    POINT SetWindowOrg(int x, int y);
    POINT SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
    POINT GetWindowOrg() const;
    int GetClipBox(RECT* rect) const;
    int ExcludeClipRect(int left, int top, int right, int bottom);
    int ExcludeClipRect(const RECT* rect);
    int IntersectClipRect(int left, int top, int right, int bottom);
    int IntersectClipRect(const RECT* rect);

    BOOL BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop);
    BOOL StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int widthSrc, int heightSrc,
                    DWORD rop);
    BOOL TransparentBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int widthSrc,
                        int heightSrc, UINT transparent);
    BOOL AlphaBlend(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int widthSrc, int heightSrc,
                    BLENDFUNCTION blend);
    void FillSolidRect(const RECT* rect, COLORREF color);
    void FillSolidRect(int x, int y, int width, int height, COLORREF color);
    void FillRect(const RECT* rect, CBrush* brush);
    // Top and left edges in one colour, right and bottom edges in the other.
    void Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int width, int height, COLORREF topLeft, COLORREF bottomRight);
    void DrawFocusRect(const RECT* rect);
    COLORREF GetPixel(int x, int y) const;

    int DrawText(std::string_view text, RECT* rect, UINT format);
    BOOL TextOut(int x, int y, std::string_view text);
    SIZE GetTextExtent(std::string_view text) const;
    BOOL GetTextMetrics(TEXTMETRIC* metrics) const;

    HDC m_hDC = nullptr;
    HDC m_hAttribDC = nullptr;
    BOOL m_bPrinting = FALSE;
    bool m_bTemporary = false;  // a FromHandle wrapper: never deletes the DC
};

namespace ostrel::ui::gdi {
// Called by the handle table when a DC dies: drops its temporary wrapper.
void ForgetTemporaryDC(HDC dc);
}  // namespace ostrel::ui::gdi
