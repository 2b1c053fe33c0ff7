#include "platform/ui/gdi/TextLayouts.h"

#include <pango/pangocairo.h>

#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace ostrel::ui::gdi {
namespace {

// Enough for every label, list row and button a window shows at once; the
// least recently drawn go first.
constexpr size_t kKeptLayouts = 256;

struct KeyHash {
    size_t operator()(const TextLayoutKey& k) const {
        size_t h = std::hash<std::string>()(k.text);
        h = h * 31 + std::hash<std::string>()(k.font);
        h = h * 31 + static_cast<size_t>(k.underlined + 1);
        h = h * 31 + static_cast<size_t>(k.flow);
        return h * 31 + static_cast<size_t>(k.width);
    }
};

struct Kept {
    TextLayoutKey key;
    PangoLayout* layout = nullptr;
};

class LayoutStore {
public:
    PangoLayout* Find(const TextLayoutKey& key, const PangoFontDescription* font) {
        if (auto it = m_index.find(key); it != m_index.end()) {
            m_order.splice(m_order.begin(), m_order, it->second);
            ++m_counts.reused;
            return it->second->layout;
        }
        if (m_order.size() >= kKeptLayouts) {
            g_object_unref(m_order.back().layout);
            m_index.erase(m_order.back().key);
            m_order.pop_back();
        }
        m_order.push_front(Kept{key, Make(key, font)});
        m_index.emplace(key, m_order.begin());
        ++m_counts.made;
        return m_order.front().layout;
    }

    TextLayoutCounts Counts() const { return m_counts; }

private:
    // Every surface drawn on is an image surface drawn without scaling, so
    // one context with an image surface's font options lays out text exactly
    // as a context made for the surface itself would.
    PangoContext* Context() {
        if (!m_context) {
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
            cairo_t* cr = cairo_create(surface);
            m_context = pango_cairo_create_context(cr);
            cairo_destroy(cr);
            cairo_surface_destroy(surface);
        }
        return m_context;
    }

    PangoLayout* Make(const TextLayoutKey& key, const PangoFontDescription* font) {
        PangoLayout* layout = pango_layout_new(Context());
        if (font) pango_layout_set_font_description(layout, font);
        pango_layout_set_text(layout, key.text.data(), static_cast<int>(key.text.size()));
        if (key.underlined >= 0) {
            const char* start = key.text.data() + key.underlined;
            const char* end = g_utf8_next_char(start);
            PangoAttrList* attrs = pango_attr_list_new();
            PangoAttribute* u = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
            u->start_index = static_cast<guint>(key.underlined);
            u->end_index = static_cast<guint>(end - key.text.data());
            pango_attr_list_insert(attrs, u);
            pango_layout_set_attributes(layout, attrs);
            pango_attr_list_unref(attrs);
        }
        if (key.flow == TextFlow::Wrapped) {
            pango_layout_set_width(layout, key.width * PANGO_SCALE);
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        } else if (key.flow == TextFlow::Ellipsis) {
            pango_layout_set_width(layout, key.width * PANGO_SCALE);
            pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        }
        return layout;
    }

    PangoContext* m_context = nullptr;
    std::list<Kept> m_order;  // most recently drawn first
    std::unordered_map<TextLayoutKey, std::list<Kept>::iterator, KeyHash> m_index;
    TextLayoutCounts m_counts;
};

LayoutStore& Store() {
    // Kept for the life of the process, like pango's own font caches.
    static LayoutStore* store = new LayoutStore;
    return *store;
}

}  // namespace

PangoLayout* FindTextLayout(const TextLayoutKey& key, const PangoFontDescription* font) {
    return Store().Find(key, font);
}

TextLayoutCounts GetTextLayoutCounts() { return Store().Counts(); }

}  // namespace ostrel::ui::gdi
