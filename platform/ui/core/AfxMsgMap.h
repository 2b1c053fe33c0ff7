/*
 * Builds each window class's static message table. DECLARE_MESSAGE_MAP declares a virtual
 * GetMessageMap and a static GetThisMessageMap, and BEGIN_MESSAGE_MAP defines both and opens a
 * function-local array of AFX_MSGMAP_ENTRY. Each ON_* macro appends one entry, and END_MESSAGE_MAP
 * closes the array and wraps it in an AFX_MSGMAP. An entry holds a message range, a notification
 * code, a control-id range and a captureless lambda that unpacks wParam and lParam, calls the
 * handler, fills *pResult and returns whether it handled the message. The macros must come in that
 * order in one source file: BEGIN opens braces that END closes and declares the ThisClass alias
 * the entries use.
 */
#pragma once

// Message-map macros. In the class:   DECLARE_MESSAGE_MAP()
// In its source file:
//   BEGIN_MESSAGE_MAP(CMyWnd, CWnd)
//       ON_WM_PAINT()
//       ON_BN_CLICKED(IDC_PLAY, &CMyWnd::OnBnClickedPlay)
//   END_MESSAGE_MAP()
// Each entry is a small function that unpacks the message and calls the
// handler through the class named in BEGIN_MESSAGE_MAP, so a handler with
// the wrong signature, or a base class that is not a base, does not compile.
// A class without its own map uses its base class's.

#include <type_traits>

#include "platform/ui/core/CCmdTarget.h"
#include "platform/ui/core/WinMessages.h"

// Reflected messages: a parent hands a child's notification back to the
// child as WM_REFLECT_BASE + the message.
inline constexpr UINT WM_REFLECT_BASE = 0xBC00;

// Together these two ids span every control id; the reflected entries use this pair as their id
// range.
inline constexpr UINT AFX_ANY_ID_FIRST = 0;
inline constexpr UINT AFX_ANY_ID_LAST = 0xFFFFFFFFu;

// The macro leaves the class in a protected section, so members written after it are protected
// unless an access specifier follows. Because of `override`, some base must already declare
// GetMessageMap virtual.
#define DECLARE_MESSAGE_MAP()                           \
protected:                                              \
    static const AFX_MSGMAP* GetThisMessageMap();       \
    const AFX_MSGMAP* GetMessageMap() const override;

// GetMessageMap simply returns GetThisMessageMap's static map, so every call yields the same
// pointer. The ThisClass and TheBaseClass aliases stay in scope until END_MESSAGE_MAP, which is
// what lets the entries and the terminator refer to them.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                   \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }            \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                            \
        using ThisClass = theClass;                                                              \
        using TheBaseClass = baseClass;                                                          \
        static_assert(std::is_base_of_v<TheBaseClass, ThisClass> &&                              \
                          !std::is_same_v<TheBaseClass, ThisClass>,                              \
                      "BEGIN_MESSAGE_MAP: the second class must be a base of the first");        \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// The all-zero entry with a null thunk ends the array. The map stores the base's GetThisMessageMap
// function rather than its table, so the chain is followed only when a lookup walks it. If the
// base declares no map of its own, that name resolves to the nearest ancestor that does.
#define END_MESSAGE_MAP()                                                                        \
            {0, 0, 0, 0, 0, nullptr}};                                                           \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
        return &messageMap;                                                                      \
    }

// Internal: one entry whose thunk runs `body` with `self` (ThisClass*),
// `wParam`, `lParam`, `pResult` and `message` in scope.
#define OSTREL_MSG_ENTRY(msg, lastMsg, code, id, lastId, body)                                   \
    {(msg), (lastMsg), (code), (id), (lastId),                                                   \
     [](CCmdTarget* target_, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) -> BOOL { \
         auto* self = static_cast<ThisClass*>(target_);                                          \
         (void)self; (void)message; (void)wParam; (void)lParam; (void)pResult;                   \
         body                                                                                    \
     }},

// A plain window-message entry: the range is the one message, and the code and id fields are 0.
#define OSTREL_WM(msg, body) OSTREL_MSG_ENTRY(msg, msg, 0, 0, 0, body)

// Generic messages.
#define ON_MESSAGE(msg, fn) OSTREL_WM(msg, *pResult = (self->*(fn))(wParam, lParam); return TRUE;)
// The handler takes no arguments; the result is always 0 and the message always counts as handled.
#define ON_MESSAGE_VOID(msg, fn) OSTREL_WM(msg, (self->*(fn))(); *pResult = 0; return TRUE;)

// Commands and notifications from children.
#define ON_COMMAND(id, fn) OSTREL_MSG_ENTRY(WM_COMMAND, WM_COMMAND, 0, (id), (id), (self->*(fn))(); return TRUE;)
// The handler gets LOWORD(wParam), the id of the sender. For example, wParam 0x000103ED (high word
// 1, low word 0x03ED) passes 1005.
#define ON_COMMAND_RANGE(id, lastId, fn) \
    OSTREL_MSG_ENTRY(WM_COMMAND, WM_COMMAND, 0, (id), (lastId), (self->*(fn))(LOWORD(wParam)); return TRUE;)
// Unlike ON_COMMAND, this puts the notification code in the entry next to the single id.
#define ON_CONTROL(code, id, fn) \
    OSTREL_MSG_ENTRY(WM_COMMAND, WM_COMMAND, (code), (id), (id), (self->*(fn))(); return TRUE;)
// These named forms are ON_CONTROL with a fixed code; their handlers take no arguments.
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_STN_CLICKED(id, fn) ON_CONTROL(STN_CLICKED, id, fn)
#define ON_STN_DBLCLK(id, fn) ON_CONTROL(STN_DBLCLK, id, fn)
// lParam is read as the NMHDR the sender passed. The handler may write *pResult, and the entry
// counts as handled whatever it writes.
#define ON_NOTIFY(code, id, fn)                                                                  \
    OSTREL_MSG_ENTRY(WM_NOTIFY, WM_NOTIFY, (code), (id), (id),                                   \
                     (self->*(fn))(reinterpret_cast<NMHDR*>(lParam), pResult); return TRUE;)
// Notification entries match the sending control's id (its GetDlgCtrlID),
// which the range handlers get as `id`; NMHDR::idFrom is left as sent.
#define ON_NOTIFY_RANGE(code, id, lastId, fn)                                                    \
    OSTREL_MSG_ENTRY(WM_NOTIFY, WM_NOTIFY, (code), (id), (lastId),                               \
                     (self->*(fn))(static_cast<UINT>(wParam), reinterpret_cast<NMHDR*>(lParam), pResult); \
                     return TRUE;)
// The extended forms: the handler gets the sender's id and returns FALSE to
// leave the notification unhandled, so the window's default procedure gets it.
#define ON_NOTIFY_EX_RANGE(code, id, lastId, fn)                                                 \
    OSTREL_MSG_ENTRY(WM_NOTIFY, WM_NOTIFY, (code), (id), (lastId),                               \
                     return (self->*(fn))(static_cast<UINT>(wParam), reinterpret_cast<NMHDR*>(lParam), pResult);)
// The single-id form is the range form with both ends equal, so its handler also receives the id
// as its first argument.
#define ON_NOTIFY_EX(code, id, fn) ON_NOTIFY_EX_RANGE(code, id, id, fn)

// Reflected notifications, handled by the child that sent them.
#define ON_CONTROL_REFLECT(code, fn)                                                             \
    OSTREL_MSG_ENTRY(WM_REFLECT_BASE + WM_COMMAND, WM_REFLECT_BASE + WM_COMMAND, (code),         \
                     AFX_ANY_ID_FIRST, AFX_ANY_ID_LAST, (self->*(fn))(); return TRUE;)
// Same match as ON_CONTROL_REFLECT, but the handler's BOOL becomes the thunk's return and *pResult
// is left untouched. The message is WM_REFLECT_BASE + WM_COMMAND, for example 0xBC00 + 0x0111 =
// 0xBD11.
#define ON_CONTROL_REFLECT_EX(code, fn)                                                          \
    OSTREL_MSG_ENTRY(WM_REFLECT_BASE + WM_COMMAND, WM_REFLECT_BASE + WM_COMMAND, (code),         \
                     AFX_ANY_ID_FIRST, AFX_ANY_ID_LAST, return (self->*(fn))();)
// The id range spans every id, so any child matches on the code alone. The handler writes *pResult
// itself.
#define ON_NOTIFY_REFLECT(code, fn)                                                              \
    OSTREL_MSG_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, WM_REFLECT_BASE + WM_NOTIFY, (code),           \
                     AFX_ANY_ID_FIRST, AFX_ANY_ID_LAST,                                          \
                     (self->*(fn))(reinterpret_cast<NMHDR*>(lParam), pResult); return TRUE;)
// The handler's BOOL is returned as is, so FALSE leaves the reflected notification unhandled.
#define ON_NOTIFY_REFLECT_EX(code, fn)                                                           \
    OSTREL_MSG_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, WM_REFLECT_BASE + WM_NOTIFY, (code),           \
                     AFX_ANY_ID_FIRST, AFX_ANY_ID_LAST,                                          \
                     return (self->*(fn))(reinterpret_cast<NMHDR*>(lParam), pResult);)
// The thunk reads the CTLCOLOR kind from lParam and stores the returned brush as the result. A
// null brush makes it return FALSE, which leaves the message unhandled.
#define ON_WM_CTLCOLOR_REFLECT()                                                                 \
    OSTREL_WM(WM_REFLECT_BASE + WM_CTLCOLOR,                                                     \
              *pResult = reinterpret_cast<LRESULT>(self->CtlColor(                               \
                  CDC::FromHandle(reinterpret_cast<HDC>(wParam)), static_cast<UINT>(lParam)));   \
              return *pResult != 0;)
// The result is always TRUE once DrawItem returns.
#define ON_WM_DRAWITEM_REFLECT()                                                                 \
    OSTREL_WM(WM_REFLECT_BASE + WM_DRAWITEM,                                                     \
              self->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); *pResult = TRUE; return TRUE;)
// As with DrawItem, the result is always TRUE; MeasureItem fills the structure through the
// pointer.
#define ON_WM_MEASUREITEM_REFLECT()                                                              \
    OSTREL_WM(WM_REFLECT_BASE + WM_MEASUREITEM,                                                  \
              self->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); *pResult = TRUE; return TRUE;)
// The scroll code comes from the low word and the position from the high word; the reflected form
// passes no scroll bar.
#define ON_WM_HSCROLL_REFLECT()                                                                  \
    OSTREL_WM(WM_REFLECT_BASE + WM_HSCROLL,                                                      \
              self->HScroll(LOWORD(wParam), HIWORD(wParam)); *pResult = 0; return TRUE;)
// Same layout as the horizontal form: code in the low word, position in the high word.
#define ON_WM_VSCROLL_REFLECT()                                                                  \
    OSTREL_WM(WM_REFLECT_BASE + WM_VSCROLL,                                                      \
              self->VScroll(LOWORD(wParam), HIWORD(wParam)); *pResult = 0; return TRUE;)

// Window messages, with the framework's handler names and signatures.
#define OSTREL_WM_VOID(msg, call) OSTREL_WM(msg, self->call; *pResult = 0; return TRUE;)
// GET_X_LPARAM and GET_Y_LPARAM sign-extend each 16-bit half, so points left of or above the
// window stay negative. For example, lParam 0x0005FFFE gives x = -2, y = 5.
#define OSTREL_PT(lp) CPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp))
// Turns a raw handle carried in wParam or lParam into the framework's window object through
// CWnd::FromHandle.
#define OSTREL_WND(h) CWnd::FromHandle(reinterpret_cast<HWND>(h))

// OnCreate's int return is stored as the message result.
#define ON_WM_CREATE() \
    OSTREL_WM(WM_CREATE, *pResult = self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam)); return TRUE;)
// The void entries that follow all set the result to 0 after the call.
#define ON_WM_DESTROY() OSTREL_WM_VOID(WM_DESTROY, OnDestroy())
#define ON_WM_NCDESTROY() OSTREL_WM_VOID(WM_NCDESTROY, OnNcDestroy())
#define ON_WM_CLOSE() OSTREL_WM_VOID(WM_CLOSE, OnClose())
#define ON_WM_PAINT() OSTREL_WM_VOID(WM_PAINT, OnPaint())
// The handler's BOOL becomes the result, so nonzero reports the background as erased.
#define ON_WM_ERASEBKGND() \
    OSTREL_WM(WM_ERASEBKGND, *pResult = self->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam))); return TRUE;)
// wParam is the timer id.
#define ON_WM_TIMER() OSTREL_WM_VOID(WM_TIMER, OnTimer(static_cast<UINT_PTR>(wParam)))
// The width and height pass through short, so a half of 0xFFFF arrives as -1.
#define ON_WM_SIZE() \
    OSTREL_WM_VOID(WM_SIZE, OnSize(static_cast<UINT>(wParam), static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))))
// The casts keep negative client origins, for example a high word of 0xFFF6 gives y = -10.
#define ON_WM_MOVE() \
    OSTREL_WM_VOID(WM_MOVE, OnMove(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))))
// The handler may change the rectangle through the pointer; the result is always TRUE.
#define ON_WM_MOVING() OSTREL_WM(WM_MOVING, self->OnMoving(static_cast<UINT>(wParam), reinterpret_cast<LPRECT>(lParam)); *pResult = TRUE; return TRUE;)
// wParam is the show flag, and lParam is passed as the status.
#define ON_WM_SHOWWINDOW() OSTREL_WM_VOID(WM_SHOWWINDOW, OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)))
// The activation state is in the low word and the minimized flag in the high word; lParam is the
// other window involved.
#define ON_WM_ACTIVATE() \
    OSTREL_WM_VOID(WM_ACTIVATE, OnActivate(LOWORD(wParam), OSTREL_WND(lParam), static_cast<BOOL>(HIWORD(wParam))))
// wParam is the other window involved in the focus change.
#define ON_WM_SETFOCUS() OSTREL_WM_VOID(WM_SETFOCUS, OnSetFocus(OSTREL_WND(wParam)))
// As with SetFocus, wParam is the other window involved.
#define ON_WM_KILLFOCUS() OSTREL_WM_VOID(WM_KILLFOCUS, OnKillFocus(OSTREL_WND(wParam)))
#define ON_WM_ENABLE() OSTREL_WM_VOID(WM_ENABLE, OnEnable(static_cast<BOOL>(wParam)))
// The key and button flags come from wParam and the point from lParam, signed.
#define ON_WM_MOUSEMOVE() OSTREL_WM_VOID(WM_MOUSEMOVE, OnMouseMove(static_cast<UINT>(wParam), OSTREL_PT(lParam)))
#define ON_WM_LBUTTONDOWN() OSTREL_WM_VOID(WM_LBUTTONDOWN, OnLButtonDown(static_cast<UINT>(wParam), OSTREL_PT(lParam)))
#define ON_WM_LBUTTONUP() OSTREL_WM_VOID(WM_LBUTTONUP, OnLButtonUp(static_cast<UINT>(wParam), OSTREL_PT(lParam)))
#define ON_WM_LBUTTONDBLCLK() OSTREL_WM_VOID(WM_LBUTTONDBLCLK, OnLButtonDblClk(static_cast<UINT>(wParam), OSTREL_PT(lParam)))
#define ON_WM_RBUTTONDOWN() OSTREL_WM_VOID(WM_RBUTTONDOWN, OnRButtonDown(static_cast<UINT>(wParam), OSTREL_PT(lParam)))
#define ON_WM_RBUTTONUP() OSTREL_WM_VOID(WM_RBUTTONUP, OnRButtonUp(static_cast<UINT>(wParam), OSTREL_PT(lParam)))
// The keys come from the low word and the signed delta from the high word via
// GET_WHEEL_DELTA_WPARAM; the handler's BOOL is the result.
#define ON_WM_MOUSEWHEEL()                                                                       \
    OSTREL_WM(WM_MOUSEWHEEL, *pResult = self->OnMouseWheel(LOWORD(wParam), GET_WHEEL_DELTA_WPARAM(wParam), \
                                                           OSTREL_PT(lParam)); return TRUE;)
#define ON_WM_MOUSEHOVER() OSTREL_WM_VOID(WM_MOUSEHOVER, OnMouseHover(static_cast<UINT>(wParam), OSTREL_PT(lParam)))
#define ON_WM_MOUSELEAVE() OSTREL_WM_VOID(WM_MOUSELEAVE, OnMouseLeave())
// lParam is the window gaining the capture.
#define ON_WM_CAPTURECHANGED() OSTREL_WM_VOID(WM_CAPTURECHANGED, OnCaptureChanged(OSTREL_WND(lParam)))
#define ON_WM_CANCELMODE() OSTREL_WM_VOID(WM_CANCELMODE, OnCancelMode())
// Key arguments are wParam (the key code, or the character for WM_CHAR), then the repeat count
// from lParam's low word and the flags from its high word.
#define OSTREL_KEY_ARGS static_cast<UINT>(wParam), static_cast<UINT>(LOWORD(lParam)), static_cast<UINT>(HIWORD(lParam))
#define ON_WM_KEYDOWN() OSTREL_WM_VOID(WM_KEYDOWN, OnKeyDown(OSTREL_KEY_ARGS))
#define ON_WM_KEYUP() OSTREL_WM_VOID(WM_KEYUP, OnKeyUp(OSTREL_KEY_ARGS))
#define ON_WM_CHAR() OSTREL_WM_VOID(WM_CHAR, OnChar(OSTREL_KEY_ARGS))
#define ON_WM_SYSKEYDOWN() OSTREL_WM_VOID(WM_SYSKEYDOWN, OnSysKeyDown(OSTREL_KEY_ARGS))
#define ON_WM_SYSKEYUP() OSTREL_WM_VOID(WM_SYSKEYUP, OnSysKeyUp(OSTREL_KEY_ARGS))
// The handler's return becomes the result.
#define ON_WM_GETDLGCODE() OSTREL_WM(WM_GETDLGCODE, *pResult = static_cast<LRESULT>(self->OnGetDlgCode()); return TRUE;)
// lParam is passed whole.
#define ON_WM_SYSCOMMAND() OSTREL_WM_VOID(WM_SYSCOMMAND, OnSysCommand(static_cast<UINT>(wParam), lParam))
// The icon handle is returned through *pResult.
#define ON_WM_QUERYDRAGICON() \
    OSTREL_WM(WM_QUERYDRAGICON, *pResult = reinterpret_cast<LRESULT>(self->OnQueryDragIcon()); return TRUE;)
// The code comes from the low word and the position from the high word; lParam is the scroll-bar
// window.
#define ON_WM_HSCROLL() \
    OSTREL_WM_VOID(WM_HSCROLL, OnHScroll(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<CScrollBar*>(OSTREL_WND(lParam))))
#define ON_WM_VSCROLL() \
    OSTREL_WM_VOID(WM_VSCROLL, OnVScroll(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<CScrollBar*>(OSTREL_WND(lParam))))
// Every WM_CTLCOLOR* message; nCtlColor is the CTLCOLOR_* kind.
#define ON_WM_CTLCOLOR()                                                                         \
    OSTREL_MSG_ENTRY(WM_CTLCOLORMSGBOX, WM_CTLCOLORSTATIC, 0, 0, 0,                              \
                     *pResult = reinterpret_cast<LRESULT>(self->OnCtlColor(                      \
                         CDC::FromHandle(reinterpret_cast<HDC>(wParam)), OSTREL_WND(lParam),     \
                         message - WM_CTLCOLORMSGBOX)); return TRUE;)
// wParam is the control id, passed as int.
#define ON_WM_DRAWITEM() \
    OSTREL_WM_VOID(WM_DRAWITEM, OnDrawItem(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)))
#define ON_WM_MEASUREITEM() \
    OSTREL_WM_VOID(WM_MEASUREITEM, OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)))
// The hit-test value the handler returns is the result.
#define ON_WM_NCHITTEST() OSTREL_WM(WM_NCHITTEST, *pResult = self->OnNcHitTest(OSTREL_PT(lParam)); return TRUE;)
#define ON_WM_NCCALCSIZE() \
    OSTREL_WM_VOID(WM_NCCALCSIZE, OnNcCalcSize(static_cast<BOOL>(wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)))
#define ON_WM_WINDOWPOSCHANGING() OSTREL_WM_VOID(WM_WINDOWPOSCHANGING, OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam)))
#define ON_WM_WINDOWPOSCHANGED() OSTREL_WM_VOID(WM_WINDOWPOSCHANGED, OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam)))
// The hit-test code is in lParam's low word and the triggering mouse message in its high word; the
// handler's BOOL is the result.
#define ON_WM_SETCURSOR() \
    OSTREL_WM(WM_SETCURSOR, *pResult = self->OnSetCursor(OSTREL_WND(wParam), LOWORD(lParam), HIWORD(lParam)); return TRUE;)
// wParam is the window clicked; the point is taken from lParam with sign.
#define ON_WM_CONTEXTMENU() OSTREL_WM_VOID(WM_CONTEXTMENU, OnContextMenu(OSTREL_WND(wParam), OSTREL_PT(lParam)))
// The event code and its data are passed through; the handler's return is the result.
#define ON_WM_DEVICECHANGE() \
    OSTREL_WM(WM_DEVICECHANGE, *pResult = self->OnDeviceChange(static_cast<UINT>(wParam), static_cast<DWORD_PTR>(lParam)); return TRUE;)
