#pragma once

// Skinned scroll bars for an existing child window, without changing its
// class or code. SkinWindow puts a frame in the window's place, moves the
// window into a clipping child of the frame ("LIMIT") so that its own scroll
// bars fall outside what shows, and lays two CSkinScrollBar controls over
// that strip. SkinScrollHookProc, installed as the window's procedure, keeps
// the bars' places, visibility and state in step with the window, and undoes
// everything when the window is destroyed. The frame turns the bars' actions
// into WM_VSCROLL / WM_HSCROLL to the window, as its own bars would send them.
//
// Window tree while wrapped: the frame (the window's id, in its former
// parent) holds "LIMIT" (id 200, which holds the window), the horizontal bar
// (id 100) and the vertical bar (id 101).
//
// Ownership: made on the heap by the caller, which keeps no pointer. The
// frame destroys its windows and deletes itself when the wrapped window is
// destroyed. The skin is the caller's and must outlive the frame.
//
// UI thread only.

#include "platform/ui/core/CWnd.h"
#include "skin/SkinScrollBar.h"

class CSkinScrollWnd : public CWnd {
public:
    CSkinScrollWnd();
    ~CSkinScrollWnd() override;

    // Wraps `wrapped` (a child window with a parent) with bars drawn from
    // `skin`. Called once, on a frame that has no window yet. FALSE when the
    // frame cannot be made: nothing is wrapped and the caller still owns the object.
    BOOL SkinWindow(CWnd* wrapped, HBITMAP skin);

    static constexpr UINT kRelayoutMessage = WM_USER + 100;
    static constexpr UINT_PTR kSyncTimer = 100;
    static constexpr UINT kSyncMs = 500;
    static constexpr UINT kLimitId = 200;
    static constexpr UINT kHScrollId = 100;
    static constexpr UINT kVScrollId = 101;
    // The bars reach this far past the frame's edge, where they are clipped.
    static constexpr int kBarOverhang = 50;

    enum CornerType { kNoCorner = 0, kCornerLeft = 1, kCornerRight = 2 };

    int m_nBarWidth = 16;  // the skin's cell size once wrapped
    CSkinScrollBar m_wndHScroll;
    CSkinScrollBar m_wndVScroll;
    CWnd m_wndLimit;
    HBITMAP m_hSkinBitmap = nullptr;
    // Set while the frame itself scrolls or re-lays out the wrapped window:
    // the hook then passes everything through, so the frame never reacts to its own changes.
    BOOL m_bInternalChange = FALSE;
    int m_nCornerType = kNoCorner;
    WNDPROC m_pfnOldWndProc = nullptr;

protected:
    void OnSize(UINT type, int cx, int cy);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnPaint();
    void OnTimer(UINT_PTR id);
    LRESULT OnRelayout(WPARAM verticalBit, LPARAM leftBarBit);

    DECLARE_MESSAGE_MAP()

private:
    friend LRESULT SkinScrollHookProc(HWND, UINT, WPARAM, LPARAM);

    HWND Wrapped() const;  // the first child of "LIMIT"
    void Forward(UINT message, int axis, UINT code, UINT pos, CScrollBar* bar, CSkinScrollBar& fallback);
    // Hook work: after the wrapped window's own handling of a message.
    void SyncOnErase(HWND wrapped);
    void LayoutBars(HWND wrapped, NCCALCSIZE_PARAMS* params);
    // Gives the wrapped window back to the frame's parent and ends the frame.
    void Unwrap(HWND wrapped);
};

// The wrapped window's procedure while it is wrapped.
LRESULT SkinScrollHookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
