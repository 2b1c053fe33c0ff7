#pragma once

// Text from the card (recording names and paths) as it may be drawn: names
// are untrusted bytes that can hide what they are. Plain functions: any thread.

#include <cstddef>
#include <string>
#include <string_view>

// Drawn in place of what cannot be shown as it stands: U+FFFD.
inline constexpr std::string_view kShownInstead = "\xEF\xBF\xBD";

// `text` with every character that could disguise it replaced by
// kShownInstead: the bidirectional controls (embeddings, overrides, isolates
// and marks, which can reverse a name and hide its real extension), line and
// paragraph breaks, other control characters, and each byte that is not part
// of well-formed UTF-8. Every other character stays as it is.
std::string DisplaySafeText(std::string_view text);

// The longest beginning of `text` that holds at most `maxCharacters`
// characters (code points), never ending inside one. A byte that is not part
// of well-formed UTF-8 counts as one character.
std::string_view FirstCharacters(std::string_view text, size_t maxCharacters);
