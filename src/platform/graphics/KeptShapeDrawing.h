#pragma once
// Private to the graphics library: a curved shape (a rounded field's border, a badge, a round button)
// filled or stroked in one colour comes back frame after frame; its pixels are kept rather than
// rasterised again each time.
#include <cairo.h>

#include "platform/graphics/Color.h"

namespace platform::detail {

// Fills (stroke false, winding rule) or strokes the current path of cr in colour, with cr's line
// settings, from kept pixels when the same shape was drawn before at the same size and place within a
// pixel; the path is then consumed. Answers false, drawing nothing and keeping the path, for a path with
// no curve (a rectangle fills faster afresh), a large one, a pattern colour, and wherever a kept drawing
// would not give the same pixels (see drawKeptDrawing).
bool drawKeptShape(cairo_t* cr, const Color& color, bool stroke);

}  // namespace platform::detail
