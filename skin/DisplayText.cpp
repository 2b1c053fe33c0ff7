#include "skin/DisplayText.h"

#include <cstdint>

namespace {

constexpr char32_t kInvalid = 0xFFFFFFFF;

struct Decoded {
    char32_t codePoint;  // kInvalid for a byte that is not well-formed UTF-8
    size_t length;       // bytes taken; 1 for an invalid byte
};

// The character at `at` by the well-formed sequences of Unicode's table 3-7:
// no overlong forms, no surrogates, nothing above U+10FFFF.
Decoded DecodeAt(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[at + i]); };
    const uint8_t lead = byte(0);
    if (lead < 0x80) return {lead, 1};
    size_t length = 0;
    uint8_t low = 0x80;  // the second byte's range, narrowed for some leads
    uint8_t high = 0xBF;
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {kInvalid, 1};
    }
    if (text.size() - at < length) return {kInvalid, 1};
    for (size_t i = 1; i < length; ++i) {
        const uint8_t next = byte(i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return {kInvalid, 1};
        value = (value << 6) | (next & 0x3F);
    }
    return {value, length};
}

bool CanDisguise(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) ||  // controls, tabs and line feeds among them
           c == 0x061C ||                            // Arabic letter mark
           c == 0x200E || c == 0x200F ||             // left-to-right and right-to-left marks
           c == 0x2028 || c == 0x2029 ||             // line and paragraph separators
           (c >= 0x202A && c <= 0x202E) ||           // embeddings, pop, overrides
           (c >= 0x2066 && c <= 0x2069);             // isolates
}

}  // namespace

std::string DisplaySafeText(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const Decoded d = DecodeAt(text, at);
        if (d.codePoint == kInvalid || CanDisguise(d.codePoint))
            shown += kShownInstead;
        else
            shown.append(text, at, d.length);
        at += d.length;
    }
    return shown;
}

std::string_view FirstCharacters(std::string_view text, size_t maxCharacters) {
    size_t at = 0;
    for (size_t counted = 0; counted < maxCharacters && at < text.size(); ++counted)
        at += DecodeAt(text, at).length;
    return text.substr(0, at);
}
