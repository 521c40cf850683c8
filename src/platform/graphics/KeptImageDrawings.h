#pragma once
// Private to the graphics library: pictures drawn resampled (scaled, nine-sliced, between whole pixels)
// kept as the target's pixels, a few megabytes per thread, the latest used. A picture drawn again at the
// same size in target pixels and the same place within a pixel (a row's thumbnail frame after frame, a
// bar's nine-slice) is then copied pixel for pixel instead of being resampled again: resampling a picture
// that is made smaller filters every pixel it covers, which costs far more than the copy.
#include <cairo.h>

#include <cstddef>
#include <functional>
#include <string>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace platform::detail {

// Draws what draw(cr) draws of the picture into rect (user space of cr) from the kept pixels, keeping
// them when the same drawing is asked for the second time. Answers false, drawing nothing, the first time
// and where a kept drawing would not give the same pixels or would save nothing: a turned or mirrored
// transform, an operator other than over, a picture that lands pixel for pixel anyway, or one too large.
bool drawKeptImageDrawing(cairo_t* cr, const Image& image, const Rect& rect, const std::function<void(cairo_t*)>& draw);

// The same for any drawing that comes back frame after frame (a row's rounded picture), named by content:
// all that decides its pixels besides where it lands. draw(cr) touches nothing outside rect and lays its
// drawing over transparent pixels. Answers false, drawing nothing, the first time, and where the kept
// pixels would not give the same as drawing there: a turned or mirrored transform, an operator other
// than over, or a clip that is not whole-pixel rectangles with rect inside one of them.
bool drawKeptDrawing(cairo_t* cr, const std::string& content, const Rect& rect, const std::function<void(cairo_t*)>& draw);

// Whether rect (user space of cr) lies upright on whole pixels of the target, drawn over, and with
// insideClip wholly inside a clip of whole-pixel rectangles: a fill of it then covers each of its pixels
// wholly.
bool onWholePixels(cairo_t* cr, const Rect& rect, bool insideClip);

// The drawings kept by the calling thread, and whether it keeps any (tests compare with drawing afresh).
size_t keptImageDrawingCount();
void setImageDrawingsKept(bool kept);

}  // namespace platform::detail
