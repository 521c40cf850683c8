#include "platform/graphics/PangoSupport.h"

namespace platform::detail {

namespace {
cairo_font_options_t* textOptions() {
  thread_local cairo_font_options_t* options = [] {
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    return o;
  }();
  return options;
}
}  // namespace

PangoContext* measuringContext() {
  thread_local PangoContext* context = [] {
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoContext* c = pango_font_map_create_context(map);
    pango_cairo_context_set_resolution(c, 72.0);
    pango_cairo_context_set_font_options(c, textOptions());
    pango_context_set_round_glyph_positions(c, FALSE);
    return c;
  }();
  return context;
}

PangoFontDescription* fontDescription(const Font& font) {
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, font.familyName().c_str());
  pango_font_description_set_weight(d, static_cast<PangoWeight>(static_cast<int>(font.weight())));
  pango_font_description_set_style(d, font.isItalic() ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_font_description_set_absolute_size(d, font.pointSize() * PANGO_SCALE);
  return d;
}

void applyTextOptions(cairo_t* cr) {
  cairo_set_font_options(cr, textOptions());
}

}  // namespace platform::detail
