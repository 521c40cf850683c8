#pragma once
// The bare side's drawing of a list screen straight with cairo and pango: each row's lines laid out in
// the system font and drawn into one frame of the phone's size, with none of the kit's views.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>
#include <vector>

#include "PlainRowsDrawn.h"

namespace bench {

inline void drawRowsWithPango(const std::vector<PlainRow>& rows, double rowHeight, double width = 320,
                              double height = 568) {
  cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height));
  cairo_t* cr = cairo_create(frame);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("Sans 15px");
  pango_layout_set_font_description(layout, font);
  pango_layout_set_width(layout, static_cast<int>((width - 24) * PANGO_SCALE));
  pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
  double y = 0;
  for (const auto& row : rows) {
    double lineY = y + 8;
    for (const auto& line : row.lines) {
      pango_layout_set_text(layout, line.c_str(), static_cast<int>(line.size()));
      cairo_move_to(cr, 12, lineY);
      pango_cairo_show_layout(cr, layout);
      lineY += 20;
    }
    y += rowHeight;
  }
  pango_font_description_free(font);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_flush(frame);
  benchmark::DoNotOptimize(cairo_image_surface_get_data(frame));
  cairo_surface_destroy(frame);
}

}  // namespace bench
