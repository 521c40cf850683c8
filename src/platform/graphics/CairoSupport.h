#pragma once
// Private to the graphics library: cairo surfaces over images and the context's cairo handle.
#include <cairo.h>

#include <memory>

#include "platform/graphics/Image.h"

namespace platform::detail {

// A surface reading the image's pixels (not copied; the image must outlive it). Destroy after use.
cairo_surface_t* surfaceForImage(const Image& image);
// Copies a surface's pixels into a new image.
std::shared_ptr<Image> imageFromSurface(cairo_surface_t* surface, double scale);
// The transform that draws the stored bitmap upright into a box of the oriented pixel size.
cairo_matrix_t orientationMatrix(const Image& image);

}  // namespace platform::detail
