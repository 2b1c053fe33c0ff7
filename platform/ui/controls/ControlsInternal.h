#pragma once

// Shared pieces of the built-in controls. Not for use outside
// platform/ui/controls. UI thread only.

#include <string>
#include <string_view>

#include "platform/ui/controls/CommCtrl.h"

namespace ostrel::ui::controls {

// Applies the fields `info` names to `state`, clamped:
// a page no larger than the range, a position inside [nMin, nMax - nPage + 1].
// nTrackPos is left alone.
void ApplyScrollInfo(SCROLLINFO& state, const SCROLLINFO& info);
// Copies the fields `mask` names out of `state`.
void ReadScrollInfo(const SCROLLINFO& state, SCROLLINFO& out);
// Whether a bar with this state has somewhere to scroll.
bool ScrollRangeNeedsBar(const SCROLLINFO& state);

// Copies text into a caller's buffer of `capacity` bytes (terminator
// included), cut at a character boundary. Returns the bytes copied.
int CopyTextOut(std::string_view text, char* buffer, int capacity);
// Text from a caller's pointer, read up to `limit` bytes; empty for null.
std::string TextIn(const char* text, size_t limit = 4096);

// Window procedures of the control classes.
LRESULT ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ScrollBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT HeaderProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ToolTipProc(HWND, UINT, WPARAM, LPARAM);

// Sends WM_NOTIFY with `hdr` (filled with the sender's handle, id and `code`) to `target`.
LRESULT SendNotify(HWND target, HWND from, UINT code, NMHDR* hdr);

// System colours the controls paint their default looks with.
inline constexpr COLORREF kFaceColour = 0x00F0F0F0;
inline constexpr COLORREF kShadowColour = 0x00A0A0A0;
inline constexpr COLORREF kTextColour = 0x00000000;
inline constexpr COLORREF kWindowColour = 0x00FFFFFF;
inline constexpr COLORREF kHighlightColour = 0x00D77800;
inline constexpr COLORREF kHighlightTextColour = 0x00FFFFFF;
inline constexpr COLORREF kInfoColour = 0x00E1FFFF;

}  // namespace ostrel::ui::controls

#include <map>
#include <memory>

#include "platform/ui/gdi/Gdi.h"

namespace ostrel::ui::controls {

// Per-window records of a control class, made at WM_NCCREATE and dropped at
// WM_NCDESTROY. Handles are never reused, so a record is never found by
// another window.
template <class T>
class StateTable {
public:
    T* Find(HWND hwnd) {
        auto it = m_records.find(hwnd);
        return it == m_records.end() ? nullptr : it->second.get();
    }
    T* Make(HWND hwnd) {
        auto& slot = m_records[hwnd];
        slot = std::make_unique<T>();
        return slot.get();
    }
    // The record is handed back so that a handler still running on it stays valid.
    std::unique_ptr<T> Take(HWND hwnd) {
        auto it = m_records.find(hwnd);
        if (it == m_records.end()) return nullptr;
        std::unique_ptr<T> out = std::move(it->second);
        m_records.erase(it);
        return out;
    }

private:
    std::map<HWND, std::unique_ptr<T>> m_records;
};

// The start every control's window procedure shares. WM_NCCREATE makes the
// window's record (handed to `init` with the creation parameters) and
// WM_NCDESTROY drops it, once the default procedure has run; a window with
// no record leaves its messages to the default procedure. Returns the record,
// or null with the message answered in `answer`.
template <class T, class Init>
T* RecordForMessage(StateTable<T>& table, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& answer,
                    Init&& init) {
    if (message == WM_NCCREATE) {
        init(*table.Make(hwnd), reinterpret_cast<const CREATESTRUCT*>(lParam));
        answer = DefWindowProc(hwnd, message, wParam, lParam);
        return nullptr;
    }
    if (message == WM_NCDESTROY) {
        auto gone = table.Take(hwnd);
        answer = DefWindowProc(hwnd, message, wParam, lParam);
        return nullptr;
    }
    T* record = table.Find(hwnd);
    if (!record) answer = DefWindowProc(hwnd, message, wParam, lParam);
    return record;
}

template <class T>
T* RecordForMessage(StateTable<T>& table, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& answer) {
    return RecordForMessage(table, hwnd, message, wParam, lParam, answer, [](T&, const CREATESTRUCT*) {});
}

// WM_PAINT for a control: `draw` paints into the DC a caller passed in
// wParam (a print into the caller's own surface) or, without one, into the
// window's between BeginPaint and EndPaint.
template <class Draw>
void PaintControl(HWND hwnd, WPARAM givenDc, Draw&& draw) {
    PAINTSTRUCT ps;
    HDC dc = givenDc ? reinterpret_cast<HDC>(givenDc) : BeginPaint(hwnd, &ps);
    if (dc) draw(dc);
    if (!givenDc) EndPaint(hwnd, &ps);
}

// The window's text; empty when it has none.
inline std::string WindowTextOf(HWND hwnd) {
    const int length = GetWindowTextLength(hwnd);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const int got = GetWindowText(hwnd, text.data(), length + 1);
    text.resize(static_cast<size_t>(got > 0 ? got : 0));
    return text;
}

// A one-pixel frame just inside `r`.
inline void FillFrame(HDC dc, const RECT& r, COLORREF colour) {
    const RECT edges[4] = {{r.left, r.top, r.right, r.top + 1},
                           {r.left, r.bottom - 1, r.right, r.bottom},
                           {r.left, r.top, r.left + 1, r.bottom},
                           {r.right - 1, r.top, r.right, r.bottom}};
    for (const RECT& e : edges) FillSolidRect(dc, &e, colour);
}

}  // namespace ostrel::ui::controls
