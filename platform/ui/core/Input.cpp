// Mouse and keyboard input: the event queue, hit-testing, hover and leave
// tracking, key state and the cursor position.

#include <algorithm>
#include <cstdlib>

#include "platform/ui/core/InputState.h"

namespace ostrel::ui::core::detail {

// The state is created on first use and lives for the rest of the program. ResetInput assigns a
// fresh InputState to this same object, so references taken from S() stay valid across a reset.
InputState& S() {
    static InputState state;
    return state;
}

// Get resolves the handle first, so a handle to a destroyed window never counts as inside
// anything. Handles kept in the input state that have gone stale therefore never match.
bool Inside(const Window* ancestor, HWND h) {
    Window* w = Get(h);
    return w && IsAncestorOrSelf(ancestor, w);
}

namespace {

// Builds the MK_ flags for a mouse message's wParam from the high "held" bit of each state byte.
// ProcessMouse and ProcessKey set that bit. Only these five keys contribute.
WPARAM MouseKeys() {
    auto& k = S().keys;
    WPARAM v = 0;
    if (k[VK_LBUTTON] & 0x80) v |= MK_LBUTTON;
    if (k[VK_RBUTTON] & 0x80) v |= MK_RBUTTON;
    if (k[VK_MBUTTON] & 0x80) v |= MK_MBUTTON;
    if (k[VK_SHIFT] & 0x80) v |= MK_SHIFT;
    if (k[VK_CONTROL] & 0x80) v |= MK_CONTROL;
    return v;
}

// Each coordinate is cut to 16 bits, so a negative value such as -3 is stored as 0xFFFD. A reader
// that casts the word back to a signed short gets -3 again.
LPARAM PackPoint(POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

// The deepest visible, enabled window at `pt` (surface pixels of w's top)
// that does not answer HTTRANSPARENT; null when every candidate is transparent.
Window* HitIn(Window* w, POINT pt, POINT screen, LRESULT* hit) {
    // Child handles are copied and re-resolved one by one, because the WM_NCHITTEST calls made
    // while recursing run window procedures. A child removed in the meantime is skipped instead of
    // being read from a list that changed.
    std::vector<HWND> kids;
    for (Window* c : w->children) kids.push_back(c->handle);
    // The first child in list order that contains pt and yields a hit wins. A transparent child
    // falls through to its later siblings and then to w itself.
    for (HWND k : kids) {
        Window* c = Get(k);
        if (!c || !(c->style & WS_VISIBLE) || (c->style & WS_DISABLED)) continue;
        RECT r = VisibleWindowInTop(c);
        // Rectangles are half-open: a point on the right or bottom edge lies outside.
        if (pt.x < r.left || pt.x >= r.right || pt.y < r.top || pt.y >= r.bottom) continue;
        if (Window* found = HitIn(c, pt, screen, hit)) return found;
    }
    // A child's hit-test may have destroyed w, so it is looked up again before it is asked.
    if (!Get(w->handle)) return nullptr;
    *hit = Call(w, WM_NCHITTEST, 0, PackPoint(screen));
    // HTNOWHERE is treated like HTTRANSPARENT, so a caller such as WindowFromPoint can go on to
    // the next candidate.
    if (*hit == HTTRANSPARENT || *hit == HTNOWHERE) return nullptr;
    return w;
}

// pt is in top's surface pixels. WM_NCHITTEST takes screen coordinates, so top's screen origin is
// added to it. For example, origin (100,50) and pt (10,20) give (110,70). On an early return *hit
// stays HTNOWHERE.
Window* HitTest(Window* top, POINT pt, LRESULT* hit) {
    *hit = HTNOWHERE;
    if (!top || !IsVisibleChain(top) || (top->style & WS_DISABLED)) return nullptr;
    RECT r = VisibleWindowInTop(top);
    if (pt.x < r.left || pt.x >= r.right || pt.y < r.top || pt.y >= r.bottom) return nullptr;
    POINT o = TopOriginOnScreen(top);
    return HitIn(top, pt, POINT{o.x + pt.x, o.y + pt.y}, hit);
}

// Input messages take the same path as posted ones: DispatchQueued records the message and offers
// it to the framework filter before the window procedure sees it.
void Deliver(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg;
    msg.hwnd = h;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = static_cast<DWORD>(Now());
    msg.pt = S().cursor;
    DispatchQueued(msg);
}

// The field is cleared before delivery. The leave therefore fires at most once, and a handler that
// re-arms tracking through TrackMouseEvent keeps its new setting.
void SendLeave() {
    HWND h = S().leaveTrack;
    S().leaveTrack = nullptr;
    if (!Get(h)) return;
    Deliver(h, WM_MOUSELEAVE, 0, 0);
}

// Relies on each button's message layout: up is down+1 and double-click is down+2. For example, a
// left button release in the client area gives WM_LBUTTONDOWN+1, which is WM_LBUTTONUP. A release
// ignores dbl.
UINT ButtonMessage(MouseButton b, bool down, bool dbl, bool client) {
    UINT base = b == MouseButton::Left ? WM_LBUTTONDOWN : b == MouseButton::Right ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
    UINT m = down ? (dbl ? base + 2 : base) : base + 1;
    // The non-client forms sit at a fixed distance below the client ones.
    return client ? m : m - (WM_LBUTTONDOWN - WM_NCLBUTTONDOWN);
}

int ButtonKey(MouseButton b) {
    return b == MouseButton::Left ? VK_LBUTTON : b == MouseButton::Right ? VK_RBUTTON : VK_MBUTTON;
}

// The cursor and the button's held bit are updated before hit-testing and delivery. This makes
// MouseKeys and GetKeyState inside the handler already reflect this event.
void ProcessMouse(const InputEvent& ev) {
    Window* top = Get(ev.top);
    if (!top) return;
    InputState& s = S();
    const POINT origin = TopOriginOnScreen(top);
    const POINT screen{origin.x + ev.point.x, origin.y + ev.point.y};
    s.cursor = screen;
    s.cursorKnown = true;
    if (ev.kind == EventKind::Button) {
        // Buttons only set or clear the held bit; their toggle bit is left alone.
        BYTE& k = s.keys[static_cast<size_t>(ButtonKey(ev.button))];
        k = static_cast<BYTE>(ev.down ? (k | 0x80) : (k & ~0x80));
    }
    LRESULT hit = HTNOWHERE;
    Window* under = HitTest(top, ev.point, &hit);
    // A pointer over a non-client area counts as over no window, so moving from the client area
    // onto the frame ends leave and hover tracking.
    HWND underClient = (under && hit == HTCLIENT) ? under->handle : nullptr;
    // While a window holds the capture the pointer counts as inside it, as on
    // the platform: its leave comes with the first move after the capture ends.
    const HWND tracked = s.capture ? s.capture : underClient;
    // The leave reaches the old window before the new move message is delivered.
    if (s.leaveTrack && s.leaveTrack != tracked) SendLeave();
    // Hover tracking is dropped without a WM_MOUSEHOVER once the pointer leaves the tracked client
    // area.
    if (s.hoverTrack && s.hoverTrack != underClient) s.hoverTrack = nullptr;
    s.under = underClient;

    Window* target = under;
    bool client = hit == HTCLIENT;
    // Under capture every mouse event goes to the capture window as a client message, with client
    // coordinates even when the pointer is outside it.
    if (s.capture) {
        target = Get(s.capture);
        client = true;
    }
    // With no hit and no capture, the event ends here; only the cursor, key and tracking state
    // were updated.
    if (!target) return;
    HWND th = target->handle;
    POINT local = screen;
    ::ScreenToClient(th, &local);

    switch (ev.kind) {
        case EventKind::Move:
            // Small moves keep the hover timer running. With kHoverDistance 4 and hoverPoint.x
            // 100, a move to 104 keeps it, while 105 restarts it from the new point.
            if (s.hoverTrack == th && (std::abs(screen.x - s.hoverPoint.x) > kHoverDistance ||
                                       std::abs(screen.y - s.hoverPoint.y) > kHoverDistance)) {
                s.hoverPoint = screen;
                s.hoverStart = Now();
            }
            if (client) {
                Deliver(th, WM_MOUSEMOVE, MouseKeys(), PackPoint(local));
            } else {
                Deliver(th, WM_NCMOUSEMOVE, static_cast<WPARAM>(hit), PackPoint(screen));
            }
            break;
        case EventKind::Button: {
            bool dbl = false;
            if (ev.down) {
                Window* root = Root(target);
                // Activation comes before the press is delivered. It may destroy the target, hence
                // the check on the next line.
                if (s.active != root->handle) ::SetActiveWindow(root->handle);
                if (!Get(th)) return;
                // The enqueue time is used rather than Now, so events that wait in the queue are
                // still timed by when they happened.
                const uint64_t now = ev.time;
                ClickMemory& c = s.click;
                // For example, a first click at t=1000 and (200,200), then a second at t=1400 and
                // (203,198) on the same window and button, makes a double click. The second click
                // at t=1600 would instead count as a new first click.
                if ((target->cls->style & CS_DBLCLKS) && c.armed && c.hwnd == th && c.button == ev.button &&
                    now - c.tick <= kDoubleClickMs && std::abs(screen.x - c.screen.x) <= kDoubleClickDistance &&
                    std::abs(screen.y - c.screen.y) <= kDoubleClickDistance) {
                    dbl = true;
                    c.armed = false;  // a third click starts over
                } else {
                    // Any other press, including one on a class without CS_DBLCLKS, becomes the
                    // remembered first click. Releases never touch this memory.
                    c = ClickMemory{th, ev.button, now, screen, true};
                }
            }
            const UINT m = ButtonMessage(ev.button, ev.down, dbl, client);
            if (client) {
                Deliver(th, m, MouseKeys(), PackPoint(local));
            } else {
                Deliver(th, m, static_cast<WPARAM>(hit), PackPoint(screen));
            }
            break;
        }
        case EventKind::Wheel:
            // The low word carries the key flags and the high word carries the delta cut to 16
            // bits (-120 becomes 0xFF88). The point stays in screen coordinates for both client
            // and non-client hits.
            Deliver(th, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<WORD>(MouseKeys()), static_cast<WORD>(ev.delta)),
                    PackPoint(screen));
            break;
        default:
            break;
    }
}

void ProcessKey(const InputEvent& ev) {
    Window* top = Get(ev.top);
    if (!top) return;
    InputState& s = S();
    // The state byte changes before any message goes out, so GetKeyState inside the handler
    // already sees this event.
    BYTE& k = s.keys[static_cast<size_t>(ev.vk & 0xFF)];
    const bool wasDown = (k & 0x80) != 0;
    if (ev.down) {
        // An auto-repeated press arrives with wasDown set and leaves the toggle alone. CapsLock
        // pressed twice ends with bit 0 back at 0.
        if (!wasDown) k ^= 0x01;  // toggle state flips on each press
        k |= 0x80;
    } else {
        k &= static_cast<BYTE>(~0x80);
    }
    // Focus is used only while it lies inside this event's top-level; otherwise the top-level
    // itself gets the key. A disabled chain drops the event after the state update.
    Window* target = (s.focus && Inside(top, s.focus)) ? Get(s.focus) : top;
    if (!target || !IsEnabledChain(target)) return;
    // The release of Alt itself also counts, because its held bit was cleared above. That release
    // therefore comes as WM_SYSKEYUP.
    const bool alt = (s.keys[VK_MENU] & 0x80) != 0 || (ev.vk == VK_MENU && !ev.down);
    const bool ctrl = (s.keys[VK_CONTROL] & 0x80) != 0;
    const bool sys = (alt && !ctrl) || ev.vk == VK_F10;
    // The repeat count is 1, bit 29 marks Alt, bit 30 the previous state and bit 31 a release. A
    // plain first press gives 1, a repeat 0x40000001 and a release 0xC0000001.
    LPARAM lp = 1;
    if (alt) lp |= LPARAM{1} << 29;
    if (wasDown) lp |= LPARAM{1} << 30;
    if (!ev.down) lp |= (LPARAM{1} << 30) | static_cast<LPARAM>(0x80000000u);
    const UINT message = sys ? (ev.down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (ev.down ? WM_KEYDOWN : WM_KEYUP);
    HWND th = target->handle;
    MSG msg;
    msg.hwnd = th;
    msg.message = message;
    msg.wParam = static_cast<WPARAM>(ev.vk);
    msg.lParam = lp;
    msg.time = static_cast<DWORD>(Now());
    msg.pt = s.cursor;
    // The message is recorded before filtering, so LastRetrieved describes it even when the filter
    // consumes it.
    NoteRetrieved(msg);
    if (FrameworkPreTranslate(&msg)) return;  // consumed: neither dispatched nor translated into a character
    // A filter may have rewritten the message in place.
    if (Window* w = Get(msg.hwnd)) Call(w, msg.message, msg.wParam, msg.lParam);
    // The character goes to the original target with the key message's lParam, and only if that
    // window still exists. A character of 0 produces none.
    if (ev.down && ev.character && Get(th)) Deliver(th, sys ? WM_SYSCHAR : WM_CHAR, ev.character, lp);
}

}  // namespace

bool HasPendingInput() { return !S().queue.empty(); }

// Takes one event per call. DispatchPendingWork calls this only when no posted message is waiting,
// so posted messages run between input events.
bool DispatchOneInput() {
    InputState& s = S();
    if (s.queue.empty()) return false;
    InputEvent ev = s.queue.front();
    s.queue.pop_front();
    switch (ev.kind) {
        case EventKind::Key:
            ProcessKey(ev);
            break;
        case EventKind::Leave:
            if (Window* top = Get(ev.top)) {
                // While a window holds the capture the pointer still counts as inside it, so the
                // top-level's leave changes nothing.
                if (!s.capture) {
                    // Only tracking inside the top-level that the pointer left is ended.
                    if (s.leaveTrack && Inside(top, s.leaveTrack)) SendLeave();
                    if (s.hoverTrack && Inside(top, s.hoverTrack)) s.hoverTrack = nullptr;
                    s.under = nullptr;
                }
            }
            break;
        default:
            ProcessMouse(ev);
            break;
    }
    return true;
}

// Every handle in the input state that refers to w or a descendant is cleared. Because Inside
// resolves handles with Get, this has to run while those windows still resolve. Key state and
// cursor are kept.
void ForgetWindowInput(Window* w) {
    InputState& s = S();
    if (s.capture && Inside(w, s.capture)) {
        if (Window* c = Get(s.capture)) GetBackend().SetPointerGrab(Root(c)->handle, false);
        s.capture = nullptr;
    }
    if (s.focus && Inside(w, s.focus)) s.focus = nullptr;
    for (auto it = s.savedFocus.begin(); it != s.savedFocus.end();) {
        // An entry goes when either the top-level or its saved focus lies inside w.
        it = (Inside(w, it->first) || Inside(w, it->second)) ? s.savedFocus.erase(it) : std::next(it);
    }
    if (s.active && Inside(w, s.active)) s.active = nullptr;
    if (s.under && Inside(w, s.under)) s.under = nullptr;
    if (s.leaveTrack && Inside(w, s.leaveTrack)) s.leaveTrack = nullptr;
    if (s.hoverTrack && Inside(w, s.hoverTrack)) s.hoverTrack = nullptr;
    if (s.click.hwnd && Inside(w, s.click.hwnd)) s.click = ClickMemory{};
}

void CancelModeForModalLoop() {
    InputState& s = S();
    // The capture holder gets WM_CANCELMODE first and may release the capture itself.
    // ReleaseCapture runs only if that same window still holds it.
    if (HWND c = s.capture) {
        Call(Get(c), WM_CANCELMODE, 0, 0);
        if (s.capture == c) ::ReleaseCapture();
    }
    // The leave is sent at once rather than waiting for the next move.
    if (s.leaveTrack) SendLeave();
    s.hoverTrack = nullptr;
    s.under = nullptr;
}

// Tracking is one-shot and cleared before delivery. It returns true once the time is due even when
// nothing is delivered, for example when the pointer left the window. With hoverStart 1000 and
// hoverTime 400, it is due from 1400.
bool DispatchHover(uint64_t now) {
    InputState& s = S();
    if (!s.hoverTrack || now < s.hoverStart + s.hoverTime) return false;
    HWND h = s.hoverTrack;
    s.hoverTrack = nullptr;
    if (!Get(h) || s.under != h) return true;
    POINT local = s.cursor;
    ::ScreenToClient(h, &local);
    Deliver(h, WM_MOUSEHOVER, MouseKeys(), PackPoint(local));
    return true;
}

// -1 means no hover is pending. MillisecondsUntilNextTimer starts its minimum from this value.
long long MillisecondsUntilHover(uint64_t now) {
    const InputState& s = S();
    if (!s.hoverTrack) return -1;
    const uint64_t due = s.hoverStart + s.hoverTime;
    return due <= now ? 0 : static_cast<long long>(due - now);
}

void ResetInput() { S() = InputState{}; }

}  // namespace ostrel::ui::core::detail

namespace ostrel::ui::core {

using namespace detail;

// The entry points below only queue events; DispatchOneInput handles them later in FIFO order. The
// time stamped here is what double clicks are measured by.
static void Enqueue(InputEvent ev) {
    ev.time = Now();
    S().queue.push_back(ev);
}

// point is in top's surface pixels, the same space HitTest expects.
void MouseMove(HWND top, POINT point) {
    InputEvent ev;
    ev.kind = EventKind::Move;
    ev.top = top;
    ev.point = point;
    Enqueue(ev);
}

void MouseButtonEvent(HWND top, MouseButton button, bool down, POINT point) {
    InputEvent ev;
    ev.kind = EventKind::Button;
    ev.top = top;
    ev.point = point;
    ev.button = button;
    ev.down = down;
    Enqueue(ev);
}

void MouseWheel(HWND top, int delta, POINT point) {
    InputEvent ev;
    ev.kind = EventKind::Wheel;
    ev.top = top;
    ev.point = point;
    ev.delta = delta;
    Enqueue(ev);
}

void PointerLeft(HWND top) {
    InputEvent ev;
    ev.kind = EventKind::Leave;
    ev.top = top;
    Enqueue(ev);
}

// Only the low byte of virtualKey indexes the key state.
void KeyEvent(HWND top, bool down, int virtualKey, uint32_t character, bool repeat) {
    InputEvent ev;
    ev.kind = EventKind::Key;
    ev.top = top;
    ev.down = down;
    ev.vk = virtualKey;
    ev.character = character;
    ev.repeat = repeat;
    Enqueue(ev);
}

// The close request goes through the posted queue as WM_SYSCOMMAND rather than being handled here.
void CloseRequested(HWND top) {
    if (Get(top)) ::PostMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void NativeMinimizedChanged(HWND top, bool minimized) {
    EnsureUiThread();
    Window* t = Get(top);
    // Only top-level windows are handled, and a report that matches the current state is ignored.
    if (!t || t->parent || t->minimized == minimized) return;
    t->minimized = minimized;
    if (minimized) {
        t->style |= WS_MINIMIZE;
    } else {
        t->style &= ~WS_MINIMIZE;
        // keep holds a shared reference during ReturnToPlace. The window is still looked up again
        // afterwards, since it may have been destroyed.
        WindowPtr keep = GetShared(top);
        ReturnToPlace(t);
        if (!(t = Get(top))) return;
        InvalidateTree(t, nullptr, true, true);
    }
    UpdateNativeChildren(t);
    // The client size is cut to 16 bits. A minimized WM_SIZE carries 0 instead.
    const WORD cx = static_cast<WORD>(t->client.right - t->client.left);
    const WORD cy = static_cast<WORD>(t->client.bottom - t->client.top);
    Call(t, WM_SIZE, minimized ? SIZE_MINIMIZED : SIZE_RESTORED, minimized ? 0 : MAKELPARAM(cx, cy));
}

}  // namespace ostrel::ui::core

using namespace ostrel::ui::core::detail;
using ostrel::ui::GetBackend;

// Top-levels are tried from the end of the list. The screen point is moved into each one's surface
// pixels, and a top-level with no hit lets the next one be tried.
HWND WindowFromPoint(POINT screen) {
    auto tops = TopLevels();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        Window* top = *it;
        POINT o = TopOriginOnScreen(top);
        LRESULT hit = HTNOWHERE;
        if (Window* w = HitTest(top, POINT{screen.x - o.x, screen.y - o.y}, &hit)) return w->handle;
    }
    return nullptr;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
    EnsureUiThread();
    // A null pointer or a wrong cbSize fails before any state is read or changed.
    if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT)) return FALSE;
    InputState& s = S();
    if (track->dwFlags & TME_QUERY) {
        TRACKMOUSEEVENT q;
        if (s.leaveTrack) {
            q.dwFlags |= TME_LEAVE;
            q.hwndTrack = s.leaveTrack;
        }
        if (s.hoverTrack) {
            q.dwFlags |= TME_HOVER;
            q.hwndTrack = s.hoverTrack;
            q.dwHoverTime = s.hoverTime;
        }
        *track = q;
        return TRUE;
    }
    HWND h = track->hwndTrack;
    if (!Get(h)) return FALSE;
    // A cancel clears tracking only when it is for this same window.
    if (track->dwFlags & TME_CANCEL) {
        if ((track->dwFlags & TME_LEAVE) && s.leaveTrack == h) s.leaveTrack = nullptr;
        if ((track->dwFlags & TME_HOVER) && s.hoverTrack == h) s.hoverTrack = nullptr;
        return TRUE;
    }
    if (track->dwFlags & TME_LEAVE) {
        if (s.under != h) {
            // Not over the window now: the leave is due at once.
            ::PostMessage(h, WM_MOUSELEAVE, 0, 0);
        } else {
            // A new leave request replaces any window tracked before.
            s.leaveTrack = h;
        }
    }
    // A hover request for a window the pointer is not over is ignored. HOVER_DEFAULT maps to 400
    // ms, and the timer starts from now at the current cursor.
    if ((track->dwFlags & TME_HOVER) && s.under == h) {
        s.hoverTrack = h;
        s.hoverTime = track->dwHoverTime == HOVER_DEFAULT ? kDefaultHoverMs : track->dwHoverTime;
        s.hoverStart = Now();
        s.hoverPoint = s.cursor;
    }
    return TRUE;
}

// Bit 15 reports held and bit 0 the toggle. For example, state byte 0x81 gives 0x8001, which is
// negative as a short.
short GetKeyState(int virtualKey) {
    const BYTE k = S().keys[static_cast<size_t>(virtualKey & 0xFF)];
    return static_cast<short>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    InputState& s = S();
    *point = s.cursorKnown ? s.cursor : GetBackend().GetCursorScreenPos();
    return TRUE;
}

