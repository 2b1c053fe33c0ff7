#pragma once

// Shared pieces of the built-in controls. Not for use outside
// platform/ui/controls. UI thread only.

#include <string>
#include <string_view>

#include "platform/ui/controls/CommCtrl.h"

namespace ostrel::ui::controls {

// Applies the fields `info` names to `state` with the platform's clamping:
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

}  // namespace ostrel::ui::controls
