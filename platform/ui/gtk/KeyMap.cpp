/*
 * Maps GDK key values to the window layer's virtual-key codes and works out the character a key
 * press sends. VirtualKeyFromKeyval tries the contiguous ranges first (letters, digits, keypad
 * digits, function keys) and only then scans the kKeys table. CharacterFromKeyval takes the
 * virtual key that call produced, together with the modifier state. It lets that code decide the
 * cases that do not depend on layout, and leaves the rest to GDK's Unicode mapping.
 */
#include "platform/ui/gtk/KeyMap.h"

#include <gdk/gdk.h>

#include "platform/ui/core/WinMessages.h"

namespace ostrel::ui::gtk {

namespace {

// Codes the core's header does not name because nothing in the player tests
// for them; they still arrive with their fixed values.
constexpr int kVkNumpad0 = 0x60;
constexpr int kVkMultiply = 0x6A;
constexpr int kVkAdd = 0x6B;
constexpr int kVkSeparator = 0x6C;
constexpr int kVkSubtract = 0x6D;
constexpr int kVkDecimal = 0x6E;
constexpr int kVkDivide = 0x6F;
constexpr int kVkClear = 0x0C;
constexpr int kVkNumLock = 0x90;
constexpr int kVkScrollLock = 0x91;
constexpr int kVkOem1 = 0xBA;       // ;
constexpr int kVkOemPlus = 0xBB;    // =
constexpr int kVkOemComma = 0xBC;   // ,
constexpr int kVkOemMinus = 0xBD;   // -
constexpr int kVkOemPeriod = 0xBE;  // .
constexpr int kVkOem2 = 0xBF;       // /
constexpr int kVkOem3 = 0xC0;       // `
constexpr int kVkOem4 = 0xDB;       // [
constexpr int kVkOem5 = 0xDC;       // backslash
constexpr int kVkOem6 = 0xDD;       // ]
constexpr int kVkOem7 = 0xDE;       // '
// Only this count bounds the function-key range below: with 24, F24 is VK_F1 + 23.
constexpr int kFunctionKeys = 24;   // F1 to F24 are consecutive in both code sets

// One row of the fallback table: a GDK key value and the VK code it yields.
struct KeyPair {
    unsigned int keyval;
    int vk;
};

// The look-up is a linear first-match scan and no key value appears twice, so row order does not
// change any result. Several key values share a code: the keypad's navigation and Enter keys give
// the same code as their main-block twins.
constexpr KeyPair kKeys[] = {
    {GDK_KEY_BackSpace, VK_BACK},
    {GDK_KEY_Tab, VK_TAB},
    {GDK_KEY_ISO_Left_Tab, VK_TAB},
    {GDK_KEY_KP_Tab, VK_TAB},
    {GDK_KEY_Return, VK_RETURN},
    {GDK_KEY_ISO_Enter, VK_RETURN},
    {GDK_KEY_KP_Enter, VK_RETURN},
    {GDK_KEY_Shift_L, VK_SHIFT},
    {GDK_KEY_Shift_R, VK_SHIFT},
    {GDK_KEY_Control_L, VK_CONTROL},
    {GDK_KEY_Control_R, VK_CONTROL},
    {GDK_KEY_Alt_L, VK_MENU},
    {GDK_KEY_Alt_R, VK_MENU},
    {GDK_KEY_Meta_L, VK_MENU},
    {GDK_KEY_Meta_R, VK_MENU},
    {GDK_KEY_Pause, VK_PAUSE},
    {GDK_KEY_Caps_Lock, VK_CAPITAL},
    {GDK_KEY_Escape, VK_ESCAPE},
    {GDK_KEY_space, VK_SPACE},
    {GDK_KEY_KP_Space, VK_SPACE},
    {GDK_KEY_Page_Up, VK_PRIOR},
    {GDK_KEY_KP_Page_Up, VK_PRIOR},
    {GDK_KEY_Page_Down, VK_NEXT},
    {GDK_KEY_KP_Page_Down, VK_NEXT},
    {GDK_KEY_End, VK_END},
    {GDK_KEY_KP_End, VK_END},
    {GDK_KEY_Home, VK_HOME},
    {GDK_KEY_KP_Home, VK_HOME},
    {GDK_KEY_Left, VK_LEFT},
    {GDK_KEY_KP_Left, VK_LEFT},
    {GDK_KEY_Up, VK_UP},
    {GDK_KEY_KP_Up, VK_UP},
    {GDK_KEY_Right, VK_RIGHT},
    {GDK_KEY_KP_Right, VK_RIGHT},
    {GDK_KEY_Down, VK_DOWN},
    {GDK_KEY_KP_Down, VK_DOWN},
    {GDK_KEY_Insert, VK_INSERT},
    {GDK_KEY_KP_Insert, VK_INSERT},
    {GDK_KEY_Delete, VK_DELETE},
    {GDK_KEY_KP_Delete, VK_DELETE},
    {GDK_KEY_KP_Begin, kVkClear},
    {GDK_KEY_KP_Multiply, kVkMultiply},
    {GDK_KEY_KP_Add, kVkAdd},
    {GDK_KEY_KP_Subtract, kVkSubtract},
    {GDK_KEY_KP_Decimal, kVkDecimal},
    {GDK_KEY_KP_Separator, kVkSeparator},
    {GDK_KEY_KP_Divide, kVkDivide},
    {GDK_KEY_Num_Lock, kVkNumLock},
    {GDK_KEY_Scroll_Lock, kVkScrollLock},
    {GDK_KEY_semicolon, kVkOem1},
    {GDK_KEY_equal, kVkOemPlus},
    {GDK_KEY_comma, kVkOemComma},
    {GDK_KEY_minus, kVkOemMinus},
    {GDK_KEY_period, kVkOemPeriod},
    {GDK_KEY_slash, kVkOem2},
    {GDK_KEY_grave, kVkOem3},
    {GDK_KEY_bracketleft, kVkOem4},
    {GDK_KEY_backslash, kVkOem5},
    {GDK_KEY_bracketright, kVkOem6},
    {GDK_KEY_apostrophe, kVkOem7},
};

}  // namespace

int VirtualKeyFromKeyval(unsigned int keyval) {
    // Both cases give the upper-case ASCII code: GDK_KEY_c and GDK_KEY_C both give 'A' + 2, which
    // is 'C'.
    if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return static_cast<int>('A' + (keyval - GDK_KEY_a));
    if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) return static_cast<int>('A' + (keyval - GDK_KEY_A));
    if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) return static_cast<int>('0' + (keyval - GDK_KEY_0));
    // Keypad digits get their own codes: GDK_KEY_KP_3 gives 0x60 + 3, which is 0x63, not '3'.
    if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9) return kVkNumpad0 + static_cast<int>(keyval - GDK_KEY_KP_0);
    // The upper bound is exclusive: GDK_KEY_F1 + 23 (F24) is the last key accepted, and F5 gives
    // VK_F1 + 4.
    if (keyval >= GDK_KEY_F1 && keyval < GDK_KEY_F1 + kFunctionKeys) {
        return VK_F1 + static_cast<int>(keyval - GDK_KEY_F1);
    }
    // Reached only by keys outside every range above.
    for (const KeyPair& k : kKeys) {
        if (k.keyval == keyval) return k.vk;
    }
    // Any key value found neither in a range nor in the table, such as a dead key or a media key.
    return 0;
}

uint32_t CharacterFromKeyval(unsigned int keyval, int virtualKey, bool control, bool alt) {
    constexpr uint32_t kFirstPrintable = 0x20;
    constexpr uint32_t kDelete = 0x7F;
    // These four are decided before the modifiers are checked, so Ctrl+Return still sends '\r' and
    // Ctrl+Tab still sends a tab.
    switch (virtualKey) {
        case VK_RETURN: return '\r';
        case VK_ESCAPE: return 0x1B;
        case VK_BACK: return 0x08;
        case VK_TAB: return '\t';
        default: break;
    }
    // With Ctrl and Alt both held, this branch is skipped and the key falls through to its Unicode
    // value, as an AltGr layout needs.
    if (control && !alt) {
        // Letters become control codes 1 to 26: Ctrl+C has virtual key 'C' and gives 'C' - 'A' + 1
        // = 3. Ctrl with a digit or punctuation key gives 0.
        if (virtualKey >= 'A' && virtualKey <= 'Z') return static_cast<uint32_t>(virtualKey - 'A' + 1);
        return 0;
    }
    const uint32_t c = gdk_keyval_to_unicode(keyval);
    // gdk_keyval_to_unicode gives 0 for a key with no character, and that 0 falls under the first
    // test, as do other control codes and DEL.
    if (c < kFirstPrintable || c == kDelete) return 0;
    return c;
}

}  // namespace ostrel::ui::gtk
