// CWnd: the object side of a window, its message routing and reflection.

#include "platform/ui/core/CWnd.h"

#include <map>
#include <memory>
#include <vector>

#include "platform/ui/core/WindowInternal.h"
#include "platform/ui/gdi/CDC.h"

namespace {

using ostrel::ui::core::detail::Get;
using ostrel::ui::core::detail::Window;

// AfxWndProc saves and restores this around each dispatch, so a message sent from inside a handler
// leaves the outer message intact for Default, SendChildNotifyLastMsg and the scroll handlers that
// read it.
MSG g_current;                     // the message being handled by AfxWndProc (UI thread)
// Set by CreateEx just before CreateWindowEx and taken by FrameworkWindowCreated; whichever clears
// it first ensures the object is bound to at most one window.
CWnd* g_pendingCreate = nullptr;   // the object CreateEx is making a window for

// Wrappers made by FromHandle for windows with no permanent object, keyed by handle. They are
// dropped when the window goes or when Attach gives the handle a real object; each one's m_hWnd is
// nulled before erasing so its destructor leaves the window alone.
std::map<HWND, std::unique_ptr<CWnd>>& Temporaries() {
    static std::map<HWND, std::unique_ptr<CWnd>> temps;
    return temps;
}

// Hands the message being handled to the deepest window under `parent` with
// control id `id` whose object wants it. A same-id child is searched inside
// before it answers itself, because a wrapper window (a scroll-bar frame)
// takes the id of the control it wraps while the control, deeper down, is
// the one that asked; other children's subtrees come after.
bool ReflectToDescendant(HWND parent, UINT id) {
    // Children are collected first and each is rechecked with IsWindow, because a handler run by
    // reflection can destroy windows and break the GW_HWNDNEXT chain mid-walk.
    std::vector<HWND> children;
    for (HWND c = ::GetWindow(parent, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
    for (HWND c : children) {
        if (!::IsWindow(c) || static_cast<UINT>(::GetDlgCtrlID(c)) != id) continue;
        if (ReflectToDescendant(c, id)) return true;
        CWnd* w = CWnd::FromHandlePermanent(c);
        if (w && w->SendChildNotifyLastMsg()) return true;
    }
    // Second pass: only children with other ids, whose subtrees may still hold a control with this
    // id.
    for (HWND c : children) {
        if (!::IsWindow(c) || static_cast<UINT>(::GetDlgCtrlID(c)) == id) continue;
        if (ReflectToDescendant(c, id)) return true;
    }
    return false;
}

}  // namespace

void AfxAttachCreatedWindow(CWnd* wnd, HWND hwnd);

namespace ostrel::ui::core::detail {

// Offers a queued message to its target's object, then to each ancestor's; the first TRUE consumes
// it. Windows without a permanent object are skipped but their ancestors still get a turn.
bool FrameworkPreTranslate(MSG* msg) {
    HWND h = msg->hwnd;
    while (h && ::IsWindow(h)) {
        // The parent is read before PreTranslateMessage runs, since that call may destroy h.
        HWND parent = ::GetAncestor(h, GA_PARENT);
        if (CWnd* w = CWnd::FromHandlePermanent(h)) {
            if (w->PreTranslateMessage(msg)) return true;
        }
        h = parent;
    }
    return false;
}

void FrameworkWindowCreated(HWND hwnd) {
    // The pending object is taken and cleared before attaching, so a window created during
    // attachment (for example in PreSubclassWindow) is not bound to the same object.
    CWnd* pending = g_pendingCreate;
    g_pendingCreate = nullptr;
    if (pending) AfxAttachCreatedWindow(pending, hwnd);
}

// The object attached to a dying window is detached, not deleted: it lives on with a null m_hWnd,
// so its later destructor does not destroy the window again. A temporary wrapper is deleted here.
void FrameworkWindowGone(HWND hwnd) {
    auto& temps = Temporaries();
    auto it = temps.find(hwnd);
    if (it != temps.end()) {
        it->second->m_hWnd = nullptr;
        temps.erase(it);
    }
    if (Window* w = Get(hwnd)) {
        if (w->object) static_cast<CWnd*>(w->object)->m_hWnd = nullptr;
        w->object = nullptr;
    }
}

}  // namespace ostrel::ui::core::detail

// Binds the object CreateEx is making a window for, before the window's first message.
void AfxAttachCreatedWindow(CWnd* wnd, HWND hwnd) { wnd->AttachAndSubclass(hwnd); }

// Windows without a permanent object go straight to DefWindowProc.
LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* w = CWnd::FromHandlePermanent(hwnd);
    if (!w) return ::DefWindowProc(hwnd, message, wParam, lParam);
    const MSG saved = g_current;
    // Reset to an empty MSG so the time and pt of an earlier message do not carry over;
    // GetCurrentMessage fills those in on demand.
    g_current = MSG{};
    g_current.hwnd = hwnd;
    g_current.message = message;
    g_current.wParam = wParam;
    g_current.lParam = lParam;
    // `w` may be deleted by its handler: nothing below touches it.
    const LRESULT result = w->WindowProc(message, wParam, lParam);
    g_current = saved;
    return result;
}

// The four attributes form the key, so equal attributes return the same pointer without
// registering twice. The name lives in a heap string owned by the static map, so the pointer stays
// valid for the program's life. The class procedure is DefWindowProc; framework objects get
// AfxWndProc when they subclass the window at creation.
const char* AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
    static std::map<std::string, std::unique_ptr<std::string>> names;
    // Attributes are written in decimal: class style 3 with null cursor, brush and icon gives
    // "Afx:3:0:0:0".
    std::string name = "Afx:" + std::to_string(classStyle) + ":" + std::to_string(reinterpret_cast<uintptr_t>(cursor)) +
                       ":" + std::to_string(reinterpret_cast<uintptr_t>(background)) + ":" +
                       std::to_string(reinterpret_cast<uintptr_t>(icon));
    auto it = names.find(name);
    if (it != names.end()) return it->second->c_str();
    auto stored = std::make_unique<std::string>(name);
    WNDCLASS wc;
    wc.style = classStyle;
    wc.lpfnWndProc = &::DefWindowProc;
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.hIcon = icon;
    wc.lpszClassName = stored->c_str();
    ::RegisterClass(&wc);
    const char* result = stored->c_str();
    names[name] = std::move(stored);
    return result;
}

// These base entries sit at the end of every derived chain, so any CWnd detaches on WM_NCDESTROY
// and reflects owner-draw, colour and scroll notifications even when its own map omits them.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_NCDESTROY()
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_CTLCOLOR()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

CWnd::CWnd() = default;

// Destroying the object destroys its window, by one of two paths depending on whether AfxWndProc
// is still the top procedure.
CWnd::~CWnd() {
    if (m_hWnd && ::IsWindow(m_hWnd)) {
        HWND h = m_hWnd;
        // The object is going: the window's remaining messages go to its own procedure.
        if (reinterpret_cast<WNDPROC>(::GetWindowLongPtr(h, GWLP_WNDPROC)) == &AfxWndProc) {
            ::SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper ? m_pfnSuper : &::DefWindowProc));
            Detach();
            ::DestroyWindow(h);
            return;
        }
        // Another procedure sits on top and still calls AfxWndProc: the window
        // is destroyed while this (base) part is attached, so its last messages
        // pass through to the procedure this object had replaced.
        ::DestroyWindow(h);
        Detach();
    }
}

// The layer's per-window record holds the object pointer. The result is null when the layer has no
// record for the handle or no object is attached.
CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
    Window* w = Get(hwnd);
    return w ? static_cast<CWnd*>(w->object) : nullptr;
}

// Repeated calls for the same window without an object return the same temporary wrapper until the
// window goes.
CWnd* CWnd::FromHandle(HWND hwnd) {
    if (!::IsWindow(hwnd)) return nullptr;
    if (CWnd* w = FromHandlePermanent(hwnd)) return w;
    auto& temps = Temporaries();
    auto& slot = temps[hwnd];
    if (!slot) {
        slot = std::make_unique<CWnd>();
        slot->m_hWnd = hwnd;
    }
    return slot.get();
}

// Fails when the layer does not know the handle, the window already has an object, or this object
// already has a window. A temporary wrapper for the handle is discarded, so FromHandle returns
// this object from then on.
BOOL CWnd::Attach(HWND hwnd) {
    Window* w = Get(hwnd);
    if (!w || w->object || m_hWnd) return FALSE;
    auto& temps = Temporaries();
    if (auto it = temps.find(hwnd); it != temps.end()) {
        it->second->m_hWnd = nullptr;
        temps.erase(it);
    }
    w->object = this;
    m_hWnd = hwnd;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND h = m_hWnd;
    // The record is cleared only if it still points at this object, so a stale object cannot
    // unbind one attached later. The old handle is returned, which is null if there was none.
    if (Window* w = Get(h); w && w->object == this) w->object = nullptr;
    m_hWnd = nullptr;
    return h;
}

// PreSubclassWindow runs once the object is attached, but before the procedure swap.
void CWnd::AttachAndSubclass(HWND hwnd) {
    if (!Attach(hwnd)) return;
    PreSubclassWindow();
    // Rechecked because PreSubclassWindow may have destroyed the window.
    if (!Get(hwnd)) return;
    auto old = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    // AfxWndProc is never stored as the previous procedure, or DefWindowProc would call straight
    // back into AfxWndProc.
    if (old != &AfxWndProc) m_pfnSuper = old;
}

BOOL CWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id, void* context) {
    // Create always makes a child window.
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, context);
}

BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, void* param) {
    // The control id travels in the menu parameter only for child windows; a top-level window gets
    // no menu and its id is dropped.
    const bool child = (style & WS_CHILD) != 0;
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                    child ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)) : nullptr, param);
}

BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU idOrMenu, void* param) {
    // An object that already has a window cannot create another.
    if (m_hWnd) return FALSE;
    CREATESTRUCT cs;
    cs.dwExStyle = exStyle;
    cs.lpszClass = className ? className : AFX_WND_CLASS;
    cs.lpszName = windowName;
    cs.style = static_cast<LONG>(style);
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.hwndParent = parent;
    cs.hMenu = idOrMenu;
    cs.lpCreateParams = param;
    // PreCreateWindow may edit cs before use. On rejection, PostNcDestroy still runs, so a
    // self-deleting object cleans up as if its window had been destroyed.
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    g_pendingCreate = this;
    HWND h = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                              cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // Still set means creation never reached FrameworkWindowCreated (CreateWindowEx failed), so it
    // is cleared to keep a later, unrelated window from taking this object.
    if (g_pendingCreate == this) g_pendingCreate = nullptr;
    return h ? TRUE : FALSE;
}

// Only asks for destruction; the object is detached later, when WM_NCDESTROY reaches OnNcDestroy.
BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    return ::DestroyWindow(m_hWnd);
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
    // Refused for dead handles, for windows that already have a permanent object, and for objects
    // already attached.
    if (!::IsWindow(hwnd) || FromHandlePermanent(hwnd) || m_hWnd) return FALSE;
    AttachAndSubclass(hwnd);
    // AttachAndSubclass reports nothing, so success is judged by whether the attach took.
    return m_hWnd == hwnd ? TRUE : FALSE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    if (!parent) return FALSE;
    HWND h = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
    return h ? SubclassWindow(h) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
    if (!m_hWnd) return nullptr;
    ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper ? m_pfnSuper : &::DefWindowProc));
    m_pfnSuper = nullptr;
    return Detach();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }
void CWnd::PreSubclassWindow() {}
void CWnd::PostNcDestroy() {}
BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // The message map is tried first; only an unhandled message (FALSE) falls through to the
    // previous or default procedure.
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    LRESULT r = 0;
    if (message == WM_COMMAND) {
        // Handled WM_COMMAND always answers 0.
        if (!OnCommand(wParam, lParam)) return FALSE;
        if (result) *result = 0;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        // A WM_NOTIFY without a header pointer is left unhandled, so OnNotify can dereference
        // lParam.
        if (!lParam || !OnNotify(wParam, lParam, &r)) return FALSE;
        if (result) *result = r;
        return TRUE;
    }
    // Other messages are looked up by number alone: code and id are 0 and ignored for them.
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(message, 0, 0);
    if (!e) return FALSE;
    const BOOL handled = e->pfn(this, message, wParam, lParam, &r);
    // r is copied even when the handler returns FALSE, but WindowProc then replaces it with the
    // default procedure's result.
    if (result) *result = r;
    return handled;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper) return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    // lParam is the sending control's handle (zero for menus and accelerators); a control that
    // handles its own reflected command wins over the parent's map.
    if (control && ReflectLastMsg(control)) return TRUE;
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_COMMAND, code, id);
    if (!e) return FALSE;
    LRESULT r = 0;
    e->pfn(this, WM_COMMAND, wParam, lParam, &r);
    // Once an entry exists the command counts as handled, whatever the thunk returned.
    return TRUE;
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    // Reflection comes first here too, and a handled reflection supplies the result.
    if (header->hwndFrom && ReflectLastMsg(header->hwndFrom, result)) return TRUE;
    // The entry is found by the sending control's own id, as the framework
    // does: a tooltip's idFrom is its tool's id, which may be any number.
    const UINT id = ::IsWindow(header->hwndFrom) ? static_cast<UINT>(::GetDlgCtrlID(header->hwndFrom))
                                                  : static_cast<UINT>(header->idFrom);
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_NOTIFY, header->code, id);
    if (!e) return FALSE;
    // An extended handler's FALSE leaves the notification to the default procedure.
    return e->pfn(this, WM_NOTIFY, static_cast<WPARAM>(id), lParam, result);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return ReflectChildNotify(message, wParam, lParam, result);
}

// Looks up WM_REFLECT_BASE plus the message in this child's own map and calls the entry with the
// possibly rewritten arguments.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    LRESULT r = 0;
    const AFX_MSGMAP_ENTRY* e = nullptr;
    UINT reflected = WM_REFLECT_BASE + message;
    WPARAM wp = wParam;
    LPARAM lp = lParam;
    switch (message) {
        case WM_COMMAND:
            // Only the notification code comes from the message; id 0 is passed, so only entries
            // whose id range covers 0 match.
            e = FindMessageEntry(reflected, HIWORD(wParam), 0);
            break;
        case WM_NOTIFY:
            if (!lParam) return FALSE;
            e = FindMessageEntry(reflected, reinterpret_cast<NMHDR*>(lParam)->code, 0);
            break;
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
            // Every WM_CTLCOLOR* variant folds into one reflected message, with lParam replaced by
            // the variant's offset from WM_CTLCOLORMSGBOX; WM_CTLCOLORMSGBOX itself gives 0.
            reflected = WM_REFLECT_BASE + WM_CTLCOLOR;
            lp = static_cast<LPARAM>(message - WM_CTLCOLORMSGBOX);
            e = FindMessageEntry(reflected, 0, 0);
            break;
        default:
            e = FindMessageEntry(reflected, 0, 0);
            break;
    }
    if (!e) return FALSE;
    const BOOL handled = e->pfn(this, reflected, wp, lp, &r);
    // The caller's result is written only when the child handled the message, so an unhandled
    // reflection leaves it untouched.
    if (handled && result) *result = r;
    return handled;
}

BOOL CWnd::ReflectLastMsg(HWND child, LRESULT* result) {
    // Only children with a permanent object can take a reflection; windows without one, or with
    // only a temporary wrapper, return FALSE.
    CWnd* w = FromHandlePermanent(child);
    return w ? w->SendChildNotifyLastMsg(result) : FALSE;
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* result) {
    // Works on the message AfxWndProc is dispatching, so it is meaningful only inside a handler.
    const MSG m = g_current;
    return OnChildNotify(m.message, m.wParam, m.lParam, result);
}

LRESULT CWnd::Default() {
    // The arguments are those of the message being dispatched, so a handler can call this with no
    // parameters.
    const MSG m = g_current;
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

const MSG* CWnd::GetCurrentMessage() {
    // A sent message has no time or point of its own: report those of the last
    // queued message retrieved, the input that led to this message.
    const MSG& last = ostrel::ui::core::detail::LastRetrieved();
    // These fields are written into the shared current message and are discarded when AfxWndProc
    // restores the outer message.
    g_current.time = last.time;
    g_current.pt = last.pt;
    return &g_current;
}

// Like the other wrappers below that return a CWnd, this gives a temporary for a window without an
// object and null for no window.
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::SetParent(CWnd* newParent) {
    return FromHandle(::SetParent(m_hWnd, newParent ? newParent->m_hWnd : nullptr));
}
CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
void CWnd::GetDlgItem(int id, HWND* out) const {
    if (out) *out = ::GetDlgItem(m_hWnd, id);
}
CWnd* CWnd::GetWindow(UINT relation) const { return FromHandle(::GetWindow(m_hWnd, relation)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE)); }

namespace {

// Style or extended style: changes the bits, and only when they change does
// the frame get the SetWindowPos the caller asks for.
BOOL ModifyStyleBits(HWND hwnd, int index, DWORD remove, DWORD add, UINT swpFlags) {
    const DWORD old = static_cast<DWORD>(::GetWindowLongPtr(hwnd, index));
    // Removal is applied before addition, so a bit in both masks ends up set: old 0x5, remove 0x4,
    // add 0x1 gives 0x1, a change, so TRUE.
    const DWORD now = (old & ~remove) | add;
    if (now == old) return FALSE;
    ::SetWindowLongPtr(hwnd, index, static_cast<LONG_PTR>(now));
    if (swpFlags) {
        ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
    }
    return TRUE;
}

}  // namespace

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags) {
    return ModifyStyleBits(m_hWnd, GWL_STYLE, remove, add, swpFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags) {
    return ModifyStyleBits(m_hWnd, GWL_EXSTYLE, remove, add, swpFlags);
}

BOOL CWnd::ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}
void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
    if (rect) ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}
BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags) {
    // The z-order constants are passed as fake CWnd pointers, as the framework does.
    HWND after = nullptr;
    // The pointer value is compared to the constants themselves; any other non-null pointer is
    // treated as a real CWnd, and null passes a null handle.
    const auto raw = reinterpret_cast<uintptr_t>(insertAfter);
    if (raw == reinterpret_cast<uintptr_t>(HWND_BOTTOM) || raw == reinterpret_cast<uintptr_t>(HWND_TOPMOST) ||
        raw == reinterpret_cast<uintptr_t>(HWND_NOTOPMOST)) {
        after = reinterpret_cast<HWND>(raw);
    } else if (insertAfter) {
        after = insertAfter->m_hWnd;
    }
    return ::SetWindowPos(m_hWnd, after, x, y, width, height, flags);
}
void CWnd::GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::ClientToScreen(LPPOINT point) const { ::ClientToScreen(m_hWnd, point); }
// A RECT is mapped as two POINTs, its top-left and bottom-right corners.
void CWnd::ClientToScreen(LPRECT rect) const { ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(rect), 2); }
void CWnd::ScreenToClient(LPPOINT point) const { ::ScreenToClient(m_hWnd, point); }
void CWnd::ScreenToClient(LPRECT rect) const { ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(rect), 2); }
void CWnd::MapWindowPoints(CWnd* to, LPPOINT points, UINT count) const {
    ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, points, count);
}
void CWnd::MapWindowPoints(CWnd* to, LPRECT rect) const {
    ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, reinterpret_cast<POINT*>(rect), 2);
}
void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::InvalidateRect(LPCRECT rect, BOOL erase) { ::InvalidateRect(m_hWnd, rect, erase); }
void CWnd::ValidateRect(LPCRECT rect) { ::ValidateRect(m_hWnd, rect); }
BOOL CWnd::RedrawWindow(LPCRECT rect, HRGN region, UINT flags) { return ::RedrawWindow(m_hWnd, rect, region, flags); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
int CWnd::ReleaseDC(CDC* dc) { return dc ? ::ReleaseDC(m_hWnd, dc->GetSafeHdc()) : 0; }
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC proc) { return ::SetTimer(m_hWnd, id, elapseMs, proc); }
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}
void CWnd::SetWindowText(const char* text) { ::SetWindowText(m_hWnd, text); }
void CWnd::GetWindowText(std::string& text) const { text = GetWindowText(); }
std::string CWnd::GetWindowText() const {
    const int length = ::GetWindowTextLength(m_hWnd);
    // One extra byte holds the terminator.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const int n = ::GetWindowText(m_hWnd, text.data(), length + 1);
    // Shrinks to the count actually copied, which is 0 on failure and may be less than length if
    // the text changed in between.
    text.resize(static_cast<size_t>(n));
    return text;
}
HICON CWnd::SetIcon(HICON icon, BOOL big) {
    return reinterpret_cast<HICON>(
        ::SendMessage(m_hWnd, WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}
HMENU CWnd::GetSystemMenuHandle(BOOL revert) const { return ::GetSystemMenu(m_hWnd, revert); }
BOOL CWnd::SetMenu(CMenu*) { return ::SetMenu(m_hWnd, nullptr); }

// Base handlers: the default handling of the message being handled.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() {
    // The previous procedure sees the final message before the object lets go.
    Default();
    HWND h = m_hWnd;
    // The old procedure is put back only when AfxWndProc is still on top and one was recorded.
    if (reinterpret_cast<WNDPROC>(::GetWindowLongPtr(h, GWLP_WNDPROC)) == &AfxWndProc && m_pfnSuper) {
        ::SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    }
    // Detach must precede PostNcDestroy, since the object may be gone once PostNcDestroy returns.
    Detach();
    PostNcDestroy();  // may delete this
}
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
HCURSOR CWnd::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) {
    // lParam holds the scroll bar's handle, or zero for the window's own scroll bars, which go to
    // Default.
    HWND bar = reinterpret_cast<HWND>(g_current.lParam);
    if (bar && ReflectLastMsg(bar)) return;
    Default();
}
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) {
    HWND bar = reinterpret_cast<HWND>(g_current.lParam);
    if (bar && ReflectLastMsg(bar)) return;
    Default();
}
HBRUSH CWnd::OnCtlColor(CDC*, CWnd* wnd, UINT) {
    LRESULT r = 0;
    // A colour request for the window itself (wnd is this window) is not reflected to itself; a
    // child's handled reflection supplies the brush.
    if (wnd && wnd->m_hWnd != m_hWnd && ReflectLastMsg(wnd->m_hWnd, &r)) return reinterpret_cast<HBRUSH>(r);
    return reinterpret_cast<HBRUSH>(Default());
}
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT dis) {
    // Owner-drawn menu items have no child window, so only control items are reflected to
    // hwndItem.
    if (dis && dis->CtlType != ODT_MENU && ReflectLastMsg(dis->hwndItem)) return;
    Default();
}
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT mis) {
    if (mis && mis->CtlType != ODT_MENU) {
        // WM_MEASUREITEM carries only the control id, not a handle, so the child is found by id
        // among the descendants.
        if (ReflectToDescendant(m_hWnd, mis->CtlID)) return;
    }
    Default();
}
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
