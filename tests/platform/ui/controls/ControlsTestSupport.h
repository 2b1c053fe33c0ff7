/*
 * Gives each control test a 640 by 480 top-level parent whose hook copies each notification,
 * owner-draw and button or static colour message into seen, in arrival order. Observe answers
 * WM_NOTIFY with 0, except custom draw, which goes to onCustomDraw when set and otherwise to
 * customDrawAnswer. WM_MEASUREITEM uses rowHeight when it is positive, and any other message gets
 * no value from Observe. Tests set these fields before the paint or measure they affect, clear
 * seen before the action they check, and read it back through Of.
 */
#pragma once

// A headless window layer with the built-in controls registered, and a
// parent window that keeps copies of the notifications its children send.

#include <string>
#include <vector>

#include "platform/ui/controls/CommCtrl.h"
#include "tests/platform/ui/core/UiTestSupport.h"

namespace ostrel::ui::test {

// What a parent saw of one notification, copied while it was being sent.
struct Seen {
    // message tells which of the other fields were filled; the rest keep their defaults.
    UINT message = 0;
    HWND from = nullptr;
    UINT code = 0;        // WM_NOTIFY code, WM_COMMAND notification code
    UINT id = 0;
    DWORD stage = 0;      // NM_CUSTOMDRAW stage
    int item = -1;        // custom-draw item, draw-item item, activated item
    UINT itemState = 0;   // WM_DRAWITEM itemState
    UINT itemAction = 0;  // WM_DRAWITEM itemAction
    UINT ctlType = 0;
    RECT rc{};
    HDC dc = nullptr;
};

class ControlsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Registers the control classes before any test creates a button, static or list view
        // child.
        InitCommonControls();
        top = Top(0, 0, 640, 480);
        Hook(top, [this](HWND, UINT m, WPARAM w, LPARAM l) { return Observe(m, w, l); });
    }

    // Copies what a parent is told; answers custom draw and measuring as set below.
    std::optional<LRESULT> Observe(UINT m, WPARAM w, LPARAM l) {
        Seen s;
        s.message = m;
        switch (m) {
            case WM_NOTIFY: {
                // Every notification structure begins with an NMHDR, which is what lets the casts
                // below read the larger structures for the matching codes.
                const auto* hdr = reinterpret_cast<const NMHDR*>(l);
                s.from = hdr->hwndFrom;
                s.code = hdr->code;
                s.id = static_cast<UINT>(hdr->idFrom);
                if (hdr->code == NM_CUSTOMDRAW) {
                    // Only the nmcd part that every custom-draw structure starts with is read, so
                    // the list-view cast gives the same fields for any control.
                    const auto* cd = reinterpret_cast<const NMLVCUSTOMDRAW*>(l);
                    s.stage = cd->nmcd.dwDrawStage;
                    s.item = static_cast<int>(cd->nmcd.dwItemSpec);
                    s.rc = cd->nmcd.rc;
                    s.dc = cd->nmcd.hdc;
                    // The entry is logged before the handler runs, so messages the handler causes
                    // appear after it in seen.
                    seen.push_back(s);
                    if (onCustomDraw) return onCustomDraw(*cd);
                    return customDrawAnswer(s.stage);
                }
                if (hdr->code == NM_DBLCLK || hdr->code == NM_CLICK) {
                    // Only click notifications fill item; other codes leave it at -1.
                    s.item = reinterpret_cast<const NMITEMACTIVATE*>(l)->iItem;
                }
                seen.push_back(s);
                return 0;
            }
            case WM_DRAWITEM: {
                const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(l);
                s.from = dis->hwndItem;
                s.id = dis->CtlID;
                s.item = static_cast<int>(dis->itemID);
                s.itemState = dis->itemState;
                s.itemAction = dis->itemAction;
                s.ctlType = dis->CtlType;
                s.rc = dis->rcItem;
                s.dc = dis->hDC;
                seen.push_back(s);
                return TRUE;
            }
            case WM_MEASUREITEM: {
                auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
                s.id = mis->CtlID;
                s.ctlType = mis->CtlType;
                seen.push_back(s);
                // With rowHeight 0 the structure stays as the control filled it.
                if (rowHeight > 0) mis->itemHeight = static_cast<UINT>(rowHeight);
                return TRUE;
            }
            case WM_COMMAND:
                // In a control's WM_COMMAND, lParam is the child's handle and wParam packs the
                // code in its high word and the id in its low word.
                s.from = reinterpret_cast<HWND>(l);
                s.code = HIWORD(w);
                s.id = LOWORD(w);
                seen.push_back(s);
                return 0;
            case WM_CTLCOLORBTN:
            case WM_CTLCOLORSTATIC:
                s.from = reinterpret_cast<HWND>(l);
                s.dc = reinterpret_cast<HDC>(w);
                seen.push_back(s);
                return 0;
            default:
                return std::nullopt;
        }
    }

    std::vector<Seen> Of(UINT message, UINT code = 0) const {
        std::vector<Seen> out;
        for (const Seen& s : seen) {
            // code filters only WM_NOTIFY entries. Of(WM_COMMAND) returns every command, while
            // Of(WM_NOTIFY) with no code matches only entries whose code is 0.
            if (s.message == message && (message != WM_NOTIFY || s.code == code)) out.push_back(s);
        }
        return out;
    }

    HWND top = nullptr;
    std::vector<Seen> seen;
    int rowHeight = 0;  // > 0: the parent answers WM_MEASUREITEM with it
    // The default answers every stage with CDRF_DODEFAULT, which asks for no per-item
    // notifications.
    std::function<LRESULT(DWORD)> customDrawAnswer = [](DWORD) -> LRESULT { return CDRF_DODEFAULT; };
    // When set, it takes precedence over customDrawAnswer and sees the whole structure, item
    // included.
    std::function<LRESULT(const NMLVCUSTOMDRAW&)> onCustomDraw;
};

}  // namespace ostrel::ui::test
