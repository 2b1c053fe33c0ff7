#pragma once

// The framework's wrappers of the built-in controls, with the members the
// player calls. Each wraps its control's messages; owner-draw requests that
// the parent reflects back arrive at the virtual DrawItem.
//
// UI thread only.

#include <memory>
#include <string>

#include "platform/ui/controls/CommCtrl.h"
#include "platform/ui/core/CWnd.h"

class CButton : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    UINT GetState() const;
    void SetState(BOOL pushed);
    // Owner-drawn buttons draw here; the base draws nothing.
    virtual void DrawItem(LPDRAWITEMSTRUCT dis);

    DECLARE_MESSAGE_MAP()
};

class CStatic : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
    HBITMAP SetBitmap(HBITMAP bitmap);
    HBITMAP GetBitmap() const;
};

class CScrollBar : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Through SBM_SETSCROLLINFO / SBM_GETSCROLLINFO, so a subclass answers.
    BOOL SetScrollInfo(LPSCROLLINFO info, BOOL redraw = TRUE);
    BOOL GetScrollInfo(LPSCROLLINFO info, UINT mask = SIF_ALL);
    int SetScrollPos(int pos, BOOL redraw = TRUE);
    int GetScrollPos() const;
    void SetScrollRange(int minPos, int maxPos, BOOL redraw = TRUE);
    void GetScrollRange(int* minPos, int* maxPos) const;
    void ShowScrollBar(BOOL show = TRUE);
    BOOL EnableScrollBar(UINT arrows = ESB_ENABLE_BOTH);
};

class CHeaderCtrl : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetItemCount() const;
    BOOL GetItemRect(int index, LPRECT rect) const;
    BOOL GetItem(int index, HDITEM* item) const;
    int InsertItem(int index, HDITEM* item);
    BOOL DeleteItem(int index);
    BOOL Layout(HDLAYOUT* layout);
};

class CToolTipCtrl : public CWnd {
public:
    using CWnd::Create;
    // The tip is placed inside `parent`'s top-level window; `parent` owns it.
    BOOL Create(CWnd* parent, DWORD style = 0);
    void Activate(BOOL activate);
    BOOL AddTool(CWnd* wnd, const char* text, LPCRECT rect = nullptr, UINT_PTR id = 0);
    BOOL AddTool(const TOOLINFO* info);
    void DelTool(CWnd* wnd, UINT_PTR id = 0);
    int GetToolCount() const;
    void UpdateTipText(const char* text, CWnd* wnd, UINT_PTR id = 0);
    void SetDelayTime(UINT ms);
    void SetDelayTime(DWORD which, int ms);
    void RelayEvent(LPMSG msg);
    void Update();
    void Pop();
};

class CListCtrl : public CWnd {
public:
    using CWnd::Create;
    CListCtrl();
    ~CListCtrl() override;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetItemCount() const;
    int InsertItem(const LVITEM* item);
    int InsertItem(int index, const char* text);
    BOOL DeleteItem(int index);
    BOOL DeleteAllItems();
    int GetNextItem(int start, int flags) const;
    UINT GetItemState(int index, UINT mask) const;
    BOOL SetItemState(int index, UINT state, UINT mask);
    BOOL SetItemState(int index, LVITEM* item);
    int GetItemText(int index, int subItem, char* buffer, int size) const;
    std::string GetItemText(int index, int subItem) const;
    BOOL SetItemText(int index, int subItem, const char* text);
    int SetSelectionMark(int index);
    int GetTopIndex() const;
    int GetCountPerPage() const;
    BOOL EnsureVisible(int index, BOOL partialOk);
    BOOL Scroll(SIZE size);
    BOOL RedrawItems(int first, int last);
    BOOL GetItemRect(int index, LPRECT rect, UINT code) const;
    BOOL GetSubItemRect(int index, int subItem, int code, RECT& rect) const;
    int HitTest(LVHITTESTINFO* info) const;
    int SubItemHitTest(LVHITTESTINFO* info);
    int InsertColumn(int index, const LVCOLUMN* column);
    int InsertColumn(int index, const char* heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    // The list's header window (a CHeaderCtrl attached to it when there is one).
    CHeaderCtrl* GetHeaderCtrl() const;
    // The list's own window scroll bars (SB_HORZ, SB_VERT).
    BOOL GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask = SIF_ALL) const;
    BOOL SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw = TRUE);

    // Owner-drawn rows draw here; the base draws nothing.
    virtual void DrawItem(LPDRAWITEMSTRUCT dis);

    // The framework's tooltips: while enabled, the mouse over the list is hit
    // tested with OnToolHitTest; each new tool id shows a tooltip whose text
    // is asked from the tool's window with TTN_NEEDTEXT.
    BOOL EnableToolTips(BOOL enable = TRUE);
    // The tool at a client point: fills `info` and returns its id, or -1.
    virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFO* info) const;
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void OnDestroy();

    DECLARE_MESSAGE_MAP()

private:
    void FilterToolTipMessage(const MSG* msg);
    void ForgetToolTips();

    // A stand-in for the header when no CHeaderCtrl is attached to it; never owns the window.
    struct HeaderHandle;
    mutable std::unique_ptr<HeaderHandle> m_headerHandle;
    std::unique_ptr<CToolTipCtrl> m_toolTip;
    bool m_toolTipsEnabled = false;
    bool m_trackingLeave = false;
    INT_PTR m_lastToolHit = -1;
    HWND m_lastToolWindow = nullptr;
};
