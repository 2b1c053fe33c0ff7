#pragma once

// Laid-out text kept for reuse. Laying out a text (shaping, line breaking) is
// the dearest part of drawing it, and a window repaints the same labels again
// and again: a layout is made once for its font, text and box, and drawn from
// then on. Internal to gdi/; UI thread only, as all drawing.

#include <pango/pango.h>

#include <cstdint>
#include <string>

namespace ostrel::ui::gdi {

// How the text flows in its box.
enum class TextFlow : uint8_t {
    OneLine,   // as it is, whatever its width
    Wrapped,   // broken into lines at `width`
    Ellipsis,  // cut with an ellipsis at `width`
};

struct TextLayoutKey {
    std::string font;      // the font's description; empty for pango's default
    std::string text;      // UTF-8, prefixes already resolved
    int underlined = -1;   // byte offset of the underlined character, -1 for none
    TextFlow flow = TextFlow::OneLine;
    int width = 0;         // pixels; for Wrapped and Ellipsis only

    bool operator==(const TextLayoutKey&) const = default;
};

// The layout for `key`, made now or kept from before; borrowed until the next
// call. `font` is the description the key's font names (null for the default).
PangoLayout* FindTextLayout(const TextLayoutKey& key, const PangoFontDescription* font);

// How often a layout was made and how often one was reused (for tests).
struct TextLayoutCounts {
    uint64_t made = 0;
    uint64_t reused = 0;
};
TextLayoutCounts GetTextLayoutCounts();

}  // namespace ostrel::ui::gdi
