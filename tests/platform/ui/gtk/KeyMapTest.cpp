// Key translation from GDK key values to virtual-key codes and WM_CHAR characters.

#include "platform/ui/gtk/KeyMap.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include "platform/ui/core/WinMessages.h"

namespace ostrel::ui::gtk {
namespace {

// Checks the GTK key mapping with two table-driven tests: one maps GDK key values to virtual-key
// codes, the other passes each key value, its mapped virtual key and the Control and Alt states to
// the character translation. KeyCase pairs a key value with its expected virtual key, where 0
// marks a key with no code.
struct KeyCase {
    unsigned int keyval;
    int vk;
};

TEST(GtkKeyMap, KeysTheLayerUsesMapToTheirVirtualKeys) {
    // Both cases of a letter map to the uppercase letter code. Keypad and main-row variants of
    // Enter, Home and Tab share one code, and left and right modifiers share one code.
    const KeyCase cases[] = {
        {GDK_KEY_space, VK_SPACE},       {GDK_KEY_Escape, VK_ESCAPE},   {GDK_KEY_Return, VK_RETURN},
        {GDK_KEY_KP_Enter, VK_RETURN},   {GDK_KEY_Left, VK_LEFT},       {GDK_KEY_Up, VK_UP},
        {GDK_KEY_Right, VK_RIGHT},       {GDK_KEY_Down, VK_DOWN},       {GDK_KEY_Home, VK_HOME},
        {GDK_KEY_End, VK_END},           {GDK_KEY_Page_Up, VK_PRIOR},   {GDK_KEY_Page_Down, VK_NEXT},
        {GDK_KEY_Tab, VK_TAB},           {GDK_KEY_ISO_Left_Tab, VK_TAB}, {GDK_KEY_F1, VK_F1},
        {GDK_KEY_F4, VK_F4},             {GDK_KEY_F10, VK_F10},         {GDK_KEY_F12, VK_F12},
        {GDK_KEY_a, 'A'},                {GDK_KEY_Z, 'Z'},              {GDK_KEY_0, '0'},
        {GDK_KEY_9, '9'},                {GDK_KEY_Alt_L, VK_MENU},      {GDK_KEY_Alt_R, VK_MENU},
        {GDK_KEY_Shift_R, VK_SHIFT},     {GDK_KEY_Control_L, VK_CONTROL}, {GDK_KEY_BackSpace, VK_BACK},
        {GDK_KEY_Delete, VK_DELETE},     {GDK_KEY_KP_Home, VK_HOME},    {GDK_KEY_KP_5, 0x65},
        {GDK_KEY_comma, 0xBC},
        // Keys the layer has no code for.
        {GDK_KEY_exclam, 0},             {GDK_KEY_VoidSymbol, 0},       {GDK_KEY_F1 + 24, 0},
    };
    for (const KeyCase& c : cases) {
        // The hex key value in the failure message identifies the failing row, since the loop
        // reports no index.
        EXPECT_EQ(VirtualKeyFromKeyval(c.keyval), c.vk) << "keyval 0x" << std::hex << c.keyval;
    }
}

TEST(GtkKeyMap, CharactersFollowThePlatformsTranslation) {
    // A character of 0 means the key produces no WM_CHAR.
    struct CharCase {
        unsigned int keyval;
        bool control;
        bool alt;
        uint32_t character;
    };
    // Ctrl with a letter yields the letter's alphabet position, so a gives 1 and z gives 26. Ctrl
    // with Alt counts as AltGr and gives the plain character.
    const CharCase cases[] = {
        {GDK_KEY_a, false, false, 'a'},
        {GDK_KEY_A, false, false, 'A'},
        {GDK_KEY_a, true, false, 1},         // Ctrl+A is a control character
        {GDK_KEY_z, true, false, 26},
        {GDK_KEY_1, true, false, 0},         // Ctrl with a digit makes none
        {GDK_KEY_a, true, true, 'a'},        // AltGr (Ctrl+Alt) types the character
        {GDK_KEY_a, false, true, 'a'},       // Alt+A: the core makes it WM_SYSCHAR
        {GDK_KEY_Return, false, false, '\r'},
        {GDK_KEY_KP_Enter, false, false, '\r'},
        {GDK_KEY_Escape, false, false, 0x1B},
        {GDK_KEY_BackSpace, false, false, 0x08},
        {GDK_KEY_Tab, false, false, '\t'},
        {GDK_KEY_space, false, false, ' '},
        {GDK_KEY_exclam, false, false, '!'},
        {GDK_KEY_eacute, false, false, 0xE9},
        {GDK_KEY_Delete, false, false, 0},   // no WM_CHAR for Delete
        {GDK_KEY_Left, false, false, 0},
        {GDK_KEY_F5, false, false, 0},
        {GDK_KEY_Shift_L, false, false, 0},
    };
    for (const CharCase& c : cases) {
        // The virtual key comes from VirtualKeyFromKeyval, so a wrong mapping in the first test
        // can also fail rows here.
        EXPECT_EQ(CharacterFromKeyval(c.keyval, VirtualKeyFromKeyval(c.keyval), c.control, c.alt), c.character)
            << "keyval 0x" << std::hex << c.keyval << " control " << c.control << " alt " << c.alt;
    }
}

}  // namespace
}  // namespace ostrel::ui::gtk
