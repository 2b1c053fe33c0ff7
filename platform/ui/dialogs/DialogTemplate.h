#pragma once

// Dialog templates as code: the window and its controls (class, id, style,
// rectangle in dialog units, text), registered by id for CDialog to build.
// Dialog units are a quarter of the dialog font's average character width
// across and an eighth of its height down. Registration happens before
// main() (DialogTemplateRegistration) or explicitly; lookups are UI thread.

#include <cstddef>

#include "platform/ui/WinTypes.h"

namespace ostrel::ui {

struct DialogItemTemplate {
    const char* className;  // a registered window class: "Button", "Static", "SysListView32"...
    UINT id;
    DWORD style;  // WS_CHILD is added
    DWORD exStyle;
    short x, y, cx, cy;  // dialog units
    const char* text;    // UTF-8, may be null
};

// A template style bit: the template names its font (fontFace, pointSize).
// The layer reads those fields whether it is set or not.
inline constexpr DWORD DS_SETFONT = 0x00000040;

struct DialogTemplate {
    UINT id;
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;  // dialog units; cx and cy are the client size
    const char* caption;
    const char* fontFace;  // mapped to the layer's one face
    WORD pointSize;        // 0: the default GUI font
    WORD weight;
    const DialogItemTemplate* items;
    size_t itemCount;
};

// Adds (or replaces) the template of its id. The template must outlive the program.
void RegisterDialogTemplate(const DialogTemplate* dialog);
const DialogTemplate* FindDialogTemplate(UINT id);

struct DialogTemplateRegistration {
    explicit DialogTemplateRegistration(const DialogTemplate& dialog) { RegisterDialogTemplate(&dialog); }
};

}  // namespace ostrel::ui
