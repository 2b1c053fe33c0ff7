#pragma once

// Translation of GDK key values into the window layer's virtual-key codes and
// the character a key press produces. Pure table look-ups: no display needed.
// Any thread.

#include <cstdint>

namespace ostrel::ui::gtk {

// The VK_* code of a GDK key value, 0 for a key the layer has no code for.
// Letters map to their upper-case ASCII code whatever the case of `keyval`;
// keypad keys map as the platform maps them with Num Lock on and off.
int VirtualKeyFromKeyval(unsigned int keyval);

// The Unicode code point a key press sends as WM_CHAR, 0 for none: the
// control characters of Return, Escape, Backspace and Tab; with Ctrl (and not
// Alt) a letter gives its control code (Ctrl+A is 1) and other keys nothing;
// otherwise what the key value stands for, if it is printable.
uint32_t CharacterFromKeyval(unsigned int keyval, int virtualKey, bool control, bool alt);

}  // namespace ostrel::ui::gtk
