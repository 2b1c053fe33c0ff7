#pragma once

// The basic types of the window layer, with the sizes and values the player's
// code relies on. Handles are opaque: a handle stays a valid value after its
// object is gone, and the layer answers calls on a dead handle with failure.

#include <cstdint>

using BOOL = int;
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = unsigned int;
using LONG = int32_t;
using ULONG = uint32_t;
using LONGLONG = int64_t;
using INT_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;
using DWORD_PTR = uintptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using HRESULT = int32_t;
using COLORREF = DWORD;

#define OSTREL_DECLARE_HANDLE(name) \
    struct name##__;                \
    using name = name##__*

OSTREL_DECLARE_HANDLE(HWND);
OSTREL_DECLARE_HANDLE(HDC);
OSTREL_DECLARE_HANDLE(HGDIOBJ);
OSTREL_DECLARE_HANDLE(HBITMAP);
OSTREL_DECLARE_HANDLE(HFONT);
OSTREL_DECLARE_HANDLE(HBRUSH);
OSTREL_DECLARE_HANDLE(HRGN);
OSTREL_DECLARE_HANDLE(HICON);
OSTREL_DECLARE_HANDLE(HCURSOR);
OSTREL_DECLARE_HANDLE(HMENU);
OSTREL_DECLARE_HANDLE(HINSTANCE);
OSTREL_DECLARE_HANDLE(HRSRC);
OSTREL_DECLARE_HANDLE(HGLOBAL);

#undef OSTREL_DECLARE_HANDLE

struct POINT {
    LONG x = 0;
    LONG y = 0;
};

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};

struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

constexpr WORD LOWORD(DWORD_PTR v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(DWORD_PTR v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr LONG MAKELONG(WORD lo, WORD hi) { return static_cast<LONG>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16)); }
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(lo, hi))); }
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(lo, hi))); }
// Signed coordinates packed in an LPARAM (mouse messages).
constexpr int GET_X_LPARAM(LPARAM lp) { return static_cast<int16_t>(LOWORD(static_cast<DWORD_PTR>(lp))); }
constexpr int GET_Y_LPARAM(LPARAM lp) { return static_cast<int16_t>(HIWORD(static_cast<DWORD_PTR>(lp))); }
