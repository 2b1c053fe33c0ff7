// Window records: classes, creation and destruction, the tree, window longs
// and text.

#include <algorithm>
#include <cstring>
#include <map>
#include <strings.h>

#include "platform/ui/core/WindowInternal.h"

namespace ostrel::ui::core::detail {
namespace {

// Maps each handle value to the record that owns it. Removing an entry frees the record only once
// no Call or local WindowPtr still holds it.
struct Registry {
    std::map<uintptr_t, WindowPtr> windows;
    // Top-level windows in creation order. A new top-level window, or one SetParent detaches, is
    // appended at the end.
    std::vector<Window*> topLevels;
    std::vector<std::shared_ptr<WindowClass>> classes;
    // Each new window takes this value, which then grows by 4, giving 0x1000, 0x1004 and so on.
    uintptr_t nextHandle = 0x1000;  // handles are never reused; small values are reserved (HWND_BOTTOM...)
};

// A function-local static, so the registry is built on first use by whichever call comes first.
Registry& Reg() {
    static Registry registry;
    return registry;
}

// Names match case-insensitively, so "afxwnd" finds "AfxWnd". The search is linear over every
// registered class, and a null name finds nothing.
std::shared_ptr<WindowClass> FindClass(const char* name) {
    if (!name) return nullptr;
    for (auto& c : Reg().classes) {
        if (strcasecmp(c->name.c_str(), name) == 0) return c;
    }
    return nullptr;
}

// RegisterClass, GetClassInfo and CreateWindowEx call this first, so "AfxWnd" exists before any
// other class and is the fallback when CreateWindowEx gets a null class name.
void EnsureDefaultClass() {
    if (FindClass("AfxWnd")) return;
    auto c = std::make_shared<WindowClass>();
    c->name = "AfxWnd";
    c->proc = &::DefWindowProc;
    Reg().classes.push_back(std::move(c));
}

// A top-level window made topmost (a tooltip) gets a native pop-up: drawn on
// its owner's surface it would end up under the owner's native children (the
// video, the web view).
void CreateNative(Window* w, const std::string& title) {
    // The pop-up is attached to the root of the owner. An owner that is itself a child still
    // yields its top-level window, and a missing owner passes null.
    if (w->exStyle & WS_EX_TOPMOST) {
        Window* owner = Get(w->owner);
        GetBackend().CreateNativePopup(w->handle, owner ? Root(owner)->handle : nullptr, w->rect);
    } else {
        GetBackend().CreateNativeWindow(w->handle, w->rect, title);
    }
}

void RemoveFromParent(Window* w) {
    auto& list = w->parent ? w->parent->children : Reg().topLevels;
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
}

// The record is marked gone before its pending paint is dropped and its native pieces are
// released. Call refuses gone records from here on, so no message reaches a half-removed window.
void Unregister(Window* w) {
    HWND h = w->handle;
    RemoveFromParent(w);
    w->gone = true;
    ValidateWindow(w);
    if (!w->parent) GetBackend().DestroyNativeWindow(h);
    ForgetNativeChildrenOf(h);
    FrameworkWindowGone(h);
    Reg().windows.erase(reinterpret_cast<uintptr_t>(h));  // the record lives on while a call holds it
}

// Marks the whole subtree first. This makes CreateWindowEx refuse new children under it, and makes
// a nested DestroyWindow on any of these windows return at once.
void MarkDestroying(Window* w) {
    w->destroying = true;
    for (Window* c : w->children) MarkDestroying(c);
}

void DestroyRecursive(Window* w) {
    // Holds the record so a handler that destroys it again cannot free it mid-walk.
    WindowPtr keep = GetShared(w->handle);
    if (!w->destroySent) {
        w->destroySent = true;
        Call(w, WM_DESTROY, 0, 0);
    }
    // Handles are copied because handlers may add or remove children during WM_DESTROY. Get skips
    // any child that an earlier step already took out of the registry.
    std::vector<HWND> kids;
    for (Window* c : w->children) kids.push_back(c->handle);
    for (HWND k : kids) {
        if (Window* c = Get(k)) DestroyRecursive(c);
    }
    if (!w->ncDestroySent) {
        w->ncDestroySent = true;
        Call(w, WM_NCDESTROY, 0, 0);
    }
    if (!w->gone) Unregister(w);
}

}  // namespace

Window::~Window() {
    if (update) cairo_region_destroy(update);
    if (surface) cairo_surface_destroy(surface);
}

// Returns a raw pointer, valid only while the registry or a WindowPtr keeps the record.
Window* Get(HWND hwnd) {
    auto& m = Reg().windows;
    auto it = m.find(reinterpret_cast<uintptr_t>(hwnd));
    return it == m.end() ? nullptr : it->second.get();
}

WindowPtr GetShared(HWND hwnd) {
    auto& m = Reg().windows;
    auto it = m.find(reinterpret_cast<uintptr_t>(hwnd));
    return it == m.end() ? nullptr : it->second;
}

// Returns a copy, so callers may destroy windows while iterating over it.
std::vector<Window*> TopLevels() { return Reg().topLevels; }

Window* Root(Window* w) {
    while (w && w->parent) w = w->parent;
    return w;
}

// True only if the window and every ancestor carry WS_VISIBLE. A null window passes.
bool IsVisibleChain(const Window* w) {
    for (; w; w = w->parent) {
        if (!(w->style & WS_VISIBLE)) return false;
    }
    return true;
}

bool IsEnabledChain(const Window* w) {
    for (; w; w = w->parent) {
        if (w->style & WS_DISABLED) return false;
    }
    return true;
}

// Walks up from w, so a window counts as its own ancestor.
bool IsAncestorOrSelf(const Window* ancestor, const Window* w) {
    for (; w; w = w->parent) {
        if (w == ancestor) return true;
    }
    return false;
}

LRESULT Call(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!w || w->gone) return 0;
    // The shared pointer keeps the record alive if the procedure destroys its own window during
    // the call.
    WindowPtr keep = GetShared(w->handle);
    if (!keep) return 0;
    // A null GWLP_WNDPROC falls back to DefWindowProc.
    WNDPROC proc = w->proc ? w->proc : &::DefWindowProc;
    return proc(w->handle, message, wParam, lParam);
}

void ShutdownTree() {
    std::vector<HWND> tops;
    // Handles are gathered first because each DestroyWindow removes entries from topLevels.
    for (Window* w : Reg().topLevels) tops.push_back(w->handle);
    for (HWND h : tops) ::DestroyWindow(h);
    // Windows whose destruction failed half-way (none expected) are dropped too.
    Reg().windows.clear();
    Reg().topLevels.clear();
}

}  // namespace ostrel::ui::core::detail

using namespace ostrel::ui::core::detail;
using ostrel::ui::GetBackend;

ATOM RegisterClass(const WNDCLASS* wc) {
    EnsureUiThread();
    // A null record or an empty class name is refused.
    if (!wc || !wc->lpszClassName || !*wc->lpszClassName) return 0;
    EnsureDefaultClass();
    // A name already registered, in any letter case, returns 0.
    if (FindClass(wc->lpszClassName)) return 0;
    auto c = std::make_shared<WindowClass>();
    c->name = wc->lpszClassName;
    c->style = wc->style;
    c->proc = wc->lpfnWndProc ? wc->lpfnWndProc : &::DefWindowProc;
    c->instance = wc->hInstance;
    c->icon = wc->hIcon;
    c->cursor = wc->hCursor;
    c->background = wc->hbrBackground;
    Reg().classes.push_back(std::move(c));
    // The atom is the class count after the push: the first class registered after "AfxWnd" gets
    // 2.
    return static_cast<ATOM>(Reg().classes.size());
}

BOOL GetClassInfo(HINSTANCE, const char* className, WNDCLASS* out) {
    EnsureDefaultClass();
    auto c = FindClass(className);
    if (!c || !out) return FALSE;
    *out = WNDCLASS{};
    out->style = c->style;
    out->lpfnWndProc = c->proc;
    out->hInstance = c->instance;
    out->hIcon = c->icon;
    out->hCursor = c->cursor;
    out->hbrBackground = c->background;
    // The returned name points into the class record's own string.
    out->lpszClassName = c->name.c_str();
    return TRUE;
}

int GetClassName(HWND hwnd, char* buffer, int size) {
    Window* w = Get(hwnd);
    if (!w || !buffer || size <= 0) return 0;
    // The name is cut to leave room for the terminator: with size 4, "AfxWnd" is copied as "Afx"
    // and 3 is returned.
    size_t n = std::min(w->cls->name.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, w->cls->name.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                    int width, int height, HWND parentHandle, HMENU menuOrId, HINSTANCE instance, void* param) {
    EnsureUiThread();
    EnsureDefaultClass();
    auto cls = FindClass(className ? className : "AfxWnd");
    if (!cls) return nullptr;
    Window* parent = nullptr;
    if (style & WS_CHILD) {
        parent = Get(parentHandle);
        if (!parent || parent->destroying) return nullptr;
    }
    auto w = std::make_shared<Window>();
    Registry& reg = Reg();
    // The window is registered before any message goes out, so handlers can already find it
    // through Get.
    w->handle = reinterpret_cast<HWND>(reg.nextHandle);
    reg.nextHandle += 4;
    w->cls = cls;
    w->proc = cls->proc;
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->instance = instance;
    w->parent = parent;
    if (parent) {
        // A child takes menuOrId as its control id. A top-level window takes it as its menu, and
        // parentHandle as its owner.
        w->id = reinterpret_cast<UINT_PTR>(menuOrId);
    } else {
        w->menu = menuOrId;
        w->owner = parentHandle;
    }
    // Negative sizes become 0. Until WM_NCCALCSIZE answers, the client area spans the whole
    // window.
    width = std::max(width, 0);
    height = std::max(height, 0);
    w->rect = RECT{x, y, x + width, y + height};
    w->placed = POINT{x, y};
    w->client = RECT{0, 0, width, height};
    HWND h = w->handle;
    reg.windows[reinterpret_cast<uintptr_t>(h)] = w;
    if (parent) {
        parent->children.push_back(w.get());  // a new child goes to the bottom of the z-order
    } else {
        reg.topLevels.push_back(w.get());
        // A top-level window needs its drawing surface before its native window is created.
        ResizeSurface(w.get());
        CreateNative(w.get(), windowName ? windowName : "");
    }
    FrameworkWindowCreated(h);

    CREATESTRUCT cs;
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menuOrId;
    cs.hwndParent = parentHandle;
    cs.cx = width;
    cs.cy = height;
    cs.x = x;
    cs.y = y;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = cls->name.c_str();
    cs.dwExStyle = exStyle;
    if (!Call(w.get(), WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        ::DestroyWindow(h);
        return nullptr;
    }
    // Every send below is followed by a check like this one, since any handler may destroy the
    // window. In that case CreateWindowEx returns null.
    if (!Get(h)) return nullptr;
    NCCALCSIZE_PARAMS nc;
    nc.rgrc[0] = w->rect;
    Call(w.get(), WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&nc.rgrc[0]));
    if (!Get(h)) return nullptr;
    RECT c = nc.rgrc[0];
    // Converts the answer to offsets from the window's top-left, and std::max turns an inverted
    // rectangle into an empty one. For rect {10,20,110,70} shrunk to {11,21,109,69}, the client
    // becomes {1,1,99,49}.
    w->client = RECT{c.left - w->rect.left, c.top - w->rect.top, std::max(c.right, c.left) - w->rect.left,
                     std::max(c.bottom, c.top) - w->rect.top};
    if (Call(w.get(), WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        ::DestroyWindow(h);
        return nullptr;
    }
    if (!Get(h)) return nullptr;
    Call(w.get(), WM_SIZE, SIZE_RESTORED,
         MAKELPARAM(static_cast<WORD>(w->client.right - w->client.left),
                    static_cast<WORD>(w->client.bottom - w->client.top)));
    if (!Get(h)) return nullptr;
    POINT origin{w->rect.left + w->client.left, w->rect.top + w->client.top};
    Call(w.get(), WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
    if (!Get(h)) return nullptr;
    if (parent && !(exStyle & WS_EX_NOPARENTNOTIFY)) {
        Call(parent, WM_PARENTNOTIFY, MAKEWPARAM(static_cast<WORD>(WM_CREATE), static_cast<WORD>(w->id)),
             reinterpret_cast<LPARAM>(h));
        if (!Get(h)) return nullptr;
    }
    if (style & WS_VISIBLE) {
        if (style & WS_MINIMIZE) {
            ::ShowWindow(h, SW_SHOWMINIMIZED);
        } else {
            ::ShowWindow(h, SW_SHOW);
        }
    }
    // The show step can also destroy the window, so the handle is checked once more.
    return Get(h) ? h : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
    EnsureUiThread();
    Window* w = Get(hwnd);
    if (!w) return FALSE;
    // Returns TRUE so that a handler repeating the call sees success, while the outer call
    // finishes the work.
    if (w->destroying) return TRUE;  // already on its way out (a handler called it again)
    WindowPtr keep = GetShared(hwnd);
    // An outer DestroyWindow of a descendant may be under way: this one finishes it.
    const bool wasVisible = IsVisibleChain(w);
    MarkDestroying(w);
    // Windows owned by this one or by its children (popups such as tooltips) go first.
    std::vector<HWND> owned;
    // Collects the top-level windows whose owner is this window or any descendant of it; they are
    // destroyed before this window.
    for (Window* t : Reg().topLevels) {
        Window* owner = Get(t->owner);
        if (t != w && owner && IsAncestorOrSelf(w, owner)) owned.push_back(t->handle);
    }
    for (HWND o : owned) ::DestroyWindow(o);
    if (wasVisible && w->parent) InvalidateParentArea(w);
    w->style &= ~WS_VISIBLE;
    if (!w->parent) GetBackend().ShowNativeWindow(hwnd, false);
    UpdateNativeChildren(w);
    ForgetWindowInput(w);
    KillWindowTimers(w);
    DestroyRecursive(w);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return Get(hwnd) != nullptr; }

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A null procedure returns 0 without a call.
    if (!proc) return 0;
    return proc(hwnd, message, wParam, lParam);
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
    Window* w = Get(hwnd);
    if (!w) return 0;
    // Any unlisted index reads as 0.
    switch (index) {
        case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
        case GWLP_USERDATA: return w->userData;
        case GWLP_ID: return static_cast<LONG_PTR>(w->id);
        case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
        case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
        case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent->handle : w->owner);
        case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
        default: return 0;
    }
}

static void ChangeStyle(Window* w, int index, DWORD value) {
    HWND h = w->handle;
    STYLESTRUCT ss;
    // wParam tells the handlers which word changes; index picks which word is read as old.
    ss.styleOld = index == GWL_STYLE ? w->style : w->exStyle;
    ss.styleNew = value;
    Call(w, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
    // Re-read after each send, since the handler may have destroyed the window.
    if (!(w = Get(h))) return;
    const bool wasVisible = IsVisibleChain(w);
    if (index == GWL_STYLE) {
        w->style = ss.styleNew;
    } else {
        w->exStyle = ss.styleNew;
    }
    Call(w, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
    if (!(w = Get(h))) return;
    // Setting WS_VISIBLE directly shows or hides without messages: callers use
    // it to change visibility quietly, without WM_SHOWWINDOW.
    if (wasVisible != IsVisibleChain(w)) {
        // Visibility is compared over the whole chain, so toggling WS_VISIBLE under a hidden
        // parent changes nothing on screen and skips this block.
        if (!w->parent) GetBackend().ShowNativeWindow(h, IsVisibleChain(w));
        if (wasVisible) {
            InvalidateParentArea(w);
        } else {
            InvalidateTree(w, nullptr, true, true);
        }
        UpdateNativeChildren(w);
    }
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
    EnsureUiThread();
    Window* w = Get(hwnd);
    if (!w) return 0;
    // The old value is read before the change. An unsupported index, GWLP_HWNDPARENT among them,
    // returns 0 and changes nothing.
    LONG_PTR old = GetWindowLongPtr(hwnd, index);
    switch (index) {
        case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); break;
        case GWLP_USERDATA: w->userData = value; break;
        case GWLP_ID: w->id = static_cast<UINT_PTR>(value); break;
        case GWL_STYLE:
        case GWL_EXSTYLE: ChangeStyle(w, index, static_cast<DWORD>(value)); break;
        case GWLP_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); break;
        default: return 0;
    }
    return old;
}

LONG GetWindowLong(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtr(hwnd, index)); }
// A LONG of -2147483648 becomes 0x80000000 (WS_POPUP) rather than a sign-extended value.
LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    // Style words are unsigned 32-bit values; keep their bits when widening.
    LONG_PTR v = (index == GWL_STYLE || index == GWL_EXSTYLE) ? static_cast<LONG_PTR>(static_cast<DWORD>(value))
                                                              : static_cast<LONG_PTR>(value);
    return static_cast<LONG>(SetWindowLongPtr(hwnd, index, v));
}

HWND GetParent(HWND hwnd) {
    Window* w = Get(hwnd);
    if (!w) return nullptr;
    if (w->parent) return w->parent->handle;
    // A top-level window without WS_POPUP reports no parent even when it has an owner.
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND SetParent(HWND child, HWND newParentHandle) {
    EnsureUiThread();
    Window* w = Get(child);
    if (!w) return nullptr;
    Window* np = Get(newParentHandle);
    // A non-null but dead new-parent handle fails; a null handle makes the window top-level.
    if (newParentHandle && !np) return nullptr;
    if (np && IsAncestorOrSelf(w, np)) return nullptr;  // would make a cycle
    // A window that was already top-level yields null here, whatever its owner.
    HWND old = w->parent ? w->parent->handle : nullptr;
    const bool visible = IsVisibleChain(w);
    if (visible) InvalidateParentArea(w);
    // A window leaving the top level gives up its native window and surface, because it will be
    // drawn on its new root's surface.
    if (!w->parent) {
        GetBackend().DestroyNativeWindow(child);
        if (w->surface) {
            cairo_surface_destroy(w->surface);
            w->surface = nullptr;
        }
    }
    RemoveFromParent(w);
    w->parent = np;
    if (np) {
        np->children.insert(np->children.begin(), w);  // on top of its new siblings
        w->style = (w->style & ~WS_POPUP) | WS_CHILD;
    } else {
        Reg().topLevels.push_back(w);
        w->style = (w->style & ~WS_CHILD) | WS_POPUP;
        ResizeSurface(w);
        // The stored text becomes the native title, since no window name is passed here.
        CreateNative(w, w->text);
        if (w->style & WS_VISIBLE) GetBackend().ShowNativeWindow(child, true);
    }
    if (IsVisibleChain(w)) InvalidateTree(w, nullptr, true, true);
    UpdateNativeChildren(w);
    return old;
}

HWND GetWindow(HWND hwnd, UINT relation) {
    Window* w = Get(hwnd);
    if (!w) return nullptr;
    // GW_CHILD gives the first child in the list, which is the topmost.
    if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front()->handle;
    // GW_OWNER is null for any child window.
    if (relation == GW_OWNER) return w->parent ? nullptr : w->owner;
    const auto& list = w->parent ? w->parent->children : Reg().topLevels;
    auto it = std::find(list.begin(), list.end(), w);
    if (it == list.end()) return nullptr;
    switch (relation) {
        case GW_HWNDFIRST: return list.front()->handle;
        case GW_HWNDLAST: return list.back()->handle;
        case GW_HWNDNEXT: return (it + 1 == list.end()) ? nullptr : (*(it + 1))->handle;
        case GW_HWNDPREV: return it == list.begin() ? nullptr : (*(it - 1))->handle;
        default: return nullptr;
    }
}

HWND GetAncestor(HWND hwnd, UINT kind) {
    Window* w = Get(hwnd);
    if (!w) return nullptr;
    if (kind == GA_PARENT) return w->parent ? w->parent->handle : nullptr;
    // The root of a top-level window is the window itself.
    return Root(w)->handle;
}

HWND GetDlgItem(HWND parentHandle, int id) {
    Window* p = Get(parentHandle);
    if (!p) return nullptr;
    for (Window* c : p->children) {
        // The id is compared as UINT, so -1 matches a stored 0xFFFFFFFF. Only direct children are
        // searched, topmost first.
        if (c->id == static_cast<UINT_PTR>(static_cast<UINT>(id))) return c->handle;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    Window* w = Get(hwnd);
    // A top-level window always reports 0, whatever GWLP_ID holds.
    return w && w->parent ? static_cast<int>(w->id) : 0;
}

BOOL IsChild(HWND parentHandle, HWND hwnd) {
    Window* p = Get(parentHandle);
    Window* w = Get(hwnd);
    // Matches descendants at any depth, but never the window itself.
    return p && w && w != p && IsAncestorOrSelf(p, w);
}

HWND FindWindow(const char* className, const char* windowName) {
    for (Window* w : Reg().topLevels) {
        // A null argument matches anything. The class matches case-insensitively, the text exactly
        // from the stored string without sending WM_GETTEXT, and only top-level windows are
        // searched, in creation order.
        if (className && strcasecmp(w->cls->name.c_str(), className) != 0) continue;
        if (windowName && w->text != windowName) continue;
        return w->handle;
    }
    return nullptr;
}

BOOL SetWindowText(HWND hwnd, const char* text) {
    return Get(hwnd) && SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowText(HWND hwnd, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    // The buffer is emptied first, so a dead handle or a handler that writes nothing still leaves
    // an empty string.
    buffer[0] = '\0';
    if (!Get(hwnd)) return 0;
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) {
    return Get(hwnd) ? static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)) : 0;
}
