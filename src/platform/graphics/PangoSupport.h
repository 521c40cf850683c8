#pragma once
// Private to the graphics library: pango objects for measuring and drawing text in points.
#include <pango/pangocairo.h>

#include <string>

#include "platform/graphics/Font.h"

namespace platform::detail {

// A pango context at 72 dpi (one pixel per point) with unhinted metrics, one per thread.
PangoContext* measuringContext();
// Caller frees with pango_font_description_free.
PangoFontDescription* fontDescription(const Font& font);
void applyTextOptions(cairo_t* cr);

}  // namespace platform::detail
