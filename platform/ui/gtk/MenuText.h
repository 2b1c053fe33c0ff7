#pragma once

// Menu item texts mark their access key with '&' ("&About Ostrel...", "&&"
// for an ampersand); GTK marks it with '_'. Any thread.

#include <string>
#include <string_view>

namespace ostrel::ui::gtk {

inline std::string MnemonicLabel(std::string_view text) {
    std::string label;
    label.reserve(text.size() + 2);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '_') {
            label += "__";
        } else if (c == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] == '&') label += '&';
            else if (text[i] == '_') label += "__";  // a marked underscore stays plain
            else label += '_', label += text[i];
        } else {
            label += c;
        }
    }
    return label;
}

}  // namespace ostrel::ui::gtk
