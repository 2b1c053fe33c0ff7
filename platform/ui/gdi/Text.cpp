// Fonts and text over pango. Every face name maps to one sans face that also
// covers Chinese, so file names in any script draw the same way.

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ui/gdi/GdiObjects.h"
#include "platform/ui/gdi/TextLayouts.h"

using namespace ostrel::ui::gdi;

namespace {

// Every FontObject starts from this one family list, whatever its LOGFONT face name, so the face
// name never changes the glyphs drawn.
constexpr const char* kFaceFamilies = "Noto Sans CJK SC, Noto Sans, DejaVu Sans, Sans";
// The character height used when a font asks for height 0.
constexpr double kDefaultEmPixels = 12.0;
// Probing at a large size keeps the whole-pango-unit rounding of ascent and descent small compared
// with the measured ratio.
constexpr double kProbeEmPixels = 1000.0;

PangoFontMap* FontMap() { return pango_cairo_font_map_get_default(); }

// Ascent plus descent of the chosen face per pixel of em: a positive
// LOGFONT height is a cell height, and pango sizes fonts by their em.
double CellPerEm() {
    // Measured once, on first use, and kept for the process. A zero cell falls back to 1.0 so
    // callers never divide by zero. Example: a 1160 px cell at a 1000 px em gives 1.16, and a
    // LOGFONT height of 29 then gives an em of 25 px.
    static const double ratio = [] {
        PangoContext* context = pango_font_map_create_context(FontMap());
        PangoFontDescription* desc = pango_font_description_from_string(kFaceFamilies);
        pango_font_description_set_absolute_size(desc, kProbeEmPixels * PANGO_SCALE);
        PangoFontMetrics* metrics = pango_context_get_metrics(context, desc, nullptr);
        const double cell =
            static_cast<double>(pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics)) /
            PANGO_SCALE;
        pango_font_metrics_unref(metrics);
        pango_font_description_free(desc);
        g_object_unref(context);
        return cell > 0 ? cell / kProbeEmPixels : 1.0;
    }();
    return ratio;
}

// Feeds the text and underline fields of TextLayoutKey.
struct PreparedText {
    std::string text;
    int underlined = -1;  // byte offset of the prefixed character, -1 for none
};

// '&' marks the next character as the mnemonic and "&&" stands for '&'.
PreparedText Prepare(std::string_view in, UINT format) {
    PreparedText out;
    out.text.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        // A lone '&' at the very end has no next character and is kept as it is. Example: "&File"
        // gives "File", underlined at 0, and "A&&B" gives "A&B" with no underline. Only the first
        // mnemonic is underlined.
        if (!(format & DT_NOPREFIX) && c == '&' && i + 1 < in.size()) {
            ++i;
            c = in[i];
            if (c != '&' && out.underlined < 0) out.underlined = static_cast<int>(out.text.size());
        }
        // Single-line text turns line breaks into spaces, so the layout holds one line.
        if ((format & DT_SINGLELINE) && (c == '\n' || c == '\r')) c = ' ';
        out.text.push_back(c);
    }
    // Repairing invalid UTF-8 can shift byte offsets, so the underline is dropped rather than left
    // pointing into the wrong character.
    if (!g_utf8_validate(out.text.data(), static_cast<gssize>(out.text.size()), nullptr)) {
        gchar* fixed = g_utf8_make_valid(out.text.data(), static_cast<gssize>(out.text.size()));
        out.text = fixed;
        g_free(fixed);
        out.underlined = -1;
    }
    return out;
}

// The kept layout for the text in the DC's font.
PangoLayout* LayoutFor(const DeviceContext& dc, const PreparedText& text, TextFlow flow = TextFlow::OneLine,
                       int width = 0) {
    // With no font selected, the key is an empty string and the description is null, so the layout
    // keeps the context's default font.
    const FontObject* font = dc.font.get();
    // OneLine forces the key's width to 0, so the same text in boxes of any width reuses one
    // layout. The layout is borrowed from the store and can be freed by a later lookup.
    return FindTextLayout(TextLayoutKey{font ? font->descriptionKey : std::string(), text.text, text.underlined,
                                        flow, flow == TextFlow::OneLine ? 0 : width},
                          font ? font->description : nullptr);
}

void SetColor(cairo_t* cr, COLORREF c) {
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

}  // namespace

FontObject::FontObject(const LOGFONT& lf) : GdiObject(ObjectKind::Font), logFont(lf) {
    logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    description = pango_font_description_from_string(kFaceFamilies);
    double em = kDefaultEmPixels;
    // A positive height is a cell height and is turned into an em through the ratio. A negative
    // height is the em itself, so -16 gives 16 px. Zero uses the default.
    if (lf.lfHeight > 0) em = lf.lfHeight / CellPerEm();
    else if (lf.lfHeight < 0) em = -static_cast<double>(lf.lfHeight);
    pango_font_description_set_absolute_size(description, em * PANGO_SCALE);
    // Weight 0 means normal. Other weights are clamped to 100..1000, the same numeric scale
    // PangoWeight uses, so the cast carries the value over.
    const LONG weight = lf.lfWeight == 0 ? FW_NORMAL : std::clamp<LONG>(lf.lfWeight, 100, 1000);
    pango_font_description_set_weight(description, static_cast<PangoWeight>(weight));
    pango_font_description_set_style(description, lf.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // This string is the layout store's font key, so fonts with equal descriptions share their
    // layouts.
    gchar* key = pango_font_description_to_string(description);
    descriptionKey = key;
    g_free(key);
}

int DrawText(HDC h, std::string_view text, RECT* rect, UINT format) {
    DeviceContext* dc = FindDC(h);
    if (!dc || !rect) return 0;
    const PreparedText prepared = Prepare(text, format);
    const bool measureOnly = (format & DT_CALCRECT) != 0;
    const int boxWidth = rect->right - rect->left;
    const int boxHeight = rect->bottom - rect->top;
    TextFlow flow = TextFlow::OneLine;
    // Wrapping needs a positive box width and multi-line text. An ellipsis applies only when
    // drawing, so DT_CALCRECT measures the full, uncut text.
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE) && boxWidth > 0) flow = TextFlow::Wrapped;
    else if ((format & DT_END_ELLIPSIS) && !measureOnly) flow = TextFlow::Ellipsis;
    PangoLayout* layout = LayoutFor(*dc, prepared, flow, std::max(boxWidth, 0));
    PangoRectangle ink, logical;
    // The logical extents, not the ink ones, size the box: they include the line's ascent and
    // descent even when the text has no tall glyphs.
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    const int textWidth = logical.width;
    const int textHeight = logical.height;
    if (measureOnly) {
        rect->right = rect->left + textWidth;
        rect->bottom = rect->top + textHeight;
        // Measuring returns before any cairo context is made, so DT_CALCRECT never draws.
        return textHeight;
    }
    cairo_t* cr = CreateCairo(*dc);
    if (!cr) return textHeight;
    // Subtracting logical.x puts the logical box's left edge at the aligned x. Example: a 100 px
    // box and 60 px of centered text start 20 px in from rect->left.
    int x = rect->left - logical.x;
    if (format & DT_CENTER) x = rect->left + (boxWidth - textWidth) / 2 - logical.x;
    else if (format & DT_RIGHT) x = rect->right - textWidth - logical.x;
    int y = rect->top;
    // Vertical alignment applies only to single-line text; multi-line text always starts at the
    // top.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) y = rect->top + (boxHeight - textHeight) / 2;
        else if (format & DT_BOTTOM) y = rect->bottom - textHeight;
    }
    if (!(format & DT_NOCLIP)) {
        cairo_rectangle(cr, rect->left, rect->top, boxWidth, boxHeight);
        cairo_clip(cr);
    }
    // An opaque background fills only the text's logical box, not the whole rectangle.
    if (dc->bkMode == OPAQUE) {
        SetColor(cr, dc->bkColor);
        cairo_rectangle(cr, x + logical.x, y, textWidth, textHeight);
        cairo_fill(cr);
    }
    SetColor(cr, dc->textColor);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    cairo_destroy(cr);
    // Marked dirty so cairo readers of the target surface see the new pixels.
    cairo_surface_mark_dirty(dc->Target());
    return textHeight;
}

BOOL TextOut(HDC h, int x, int y, std::string_view text) {
    DeviceContext* dc = FindDC(h);
    if (!dc) return FALSE;
    cairo_t* cr = CreateCairo(*dc);
    // With no cairo context, nothing is drawn but the call still reports success.
    if (!cr) return TRUE;
    PangoLayout* layout = LayoutFor(*dc, Prepare(text, DT_NOPREFIX | DT_SINGLELINE));
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    if (dc->bkMode == OPAQUE) {
        SetColor(cr, dc->bkColor);
        cairo_rectangle(cr, x, y, logical.width, logical.height);
        cairo_fill(cr);
    }
    SetColor(cr, dc->textColor);
    // Offsets by logical.x so the text lines up with the background box drawn at x.
    cairo_move_to(cr, x - logical.x, y);
    pango_cairo_show_layout(cr, layout);
    cairo_destroy(cr);
    cairo_surface_mark_dirty(dc->Target());
    return TRUE;
}

BOOL GetTextExtentPoint32(HDC h, std::string_view text, SIZE* size) {
    DeviceContext* dc = FindDC(h);
    if (!dc || !size) return FALSE;
    // Prepared the same way TextOut prepares its text, so the measured size matches what TextOut
    // draws.
    PangoLayout* layout = LayoutFor(*dc, Prepare(text, DT_NOPREFIX | DT_SINGLELINE));
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    *size = SIZE{logical.width, logical.height};
    return TRUE;
}

BOOL GetTextMetrics(HDC h, TEXTMETRIC* tm) {
    DeviceContext* dc = FindDC(h);
    if (!dc || !tm || !dc->font) return FALSE;
    PangoContext* context = pango_font_map_create_context(FontMap());
    PangoFontMetrics* metrics = pango_context_get_metrics(context, dc->font->description, nullptr);
    *tm = TEXTMETRIC{};
    // Ascent and descent are rounded up so the height covers both. The maximum width is estimated
    // as twice the average, since pango reports no maximum.
    tm->tmAscent = PANGO_PIXELS_CEIL(pango_font_metrics_get_ascent(metrics));
    tm->tmDescent = PANGO_PIXELS_CEIL(pango_font_metrics_get_descent(metrics));
    tm->tmHeight = tm->tmAscent + tm->tmDescent;
    tm->tmAveCharWidth = PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(metrics));
    tm->tmMaxCharWidth = tm->tmAveCharWidth * 2;
    pango_font_metrics_unref(metrics);
    g_object_unref(context);
    return TRUE;
}
