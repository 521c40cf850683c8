#pragma once
// Private to the graphics library: the source for filling with a repeating picture. The picture is
// resampled once to its period in the target's pixels and kept (a few per thread, the latest used), so
// that a fill frame after frame copies whole pixels rather than resampling the picture at every pixel.
#include <cairo.h>

#include <memory>

#include "platform/graphics/Image.h"

namespace platform::detail {

// Sets a repeating source of the picture (drawn upright, its scale() pixels a point) on cr. When the
// transform is a plain scale whose period of the picture is a whole number of target pixels, the kept tile
// is used (laid on the nearest whole pixel when it is resampled); otherwise the picture is resampled as it
// is drawn. Returns a surface the caller destroys once the drawing is done (none when the kept tile
// serves).
cairo_surface_t* setRepeatingImageSource(cairo_t* cr, const std::shared_ptr<const Image>& picture);

}  // namespace platform::detail
