#pragma once
// Images prepared for upload and display: resized, fitted, upright, tinted, filled, and the folder
// pointer arrow of the home menu.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace kestroval {

using ImagePtr = std::shared_ptr<const platform::Image>;

// A new bitmap of the rectangle's size in pixels with the source drawn upright (mirrored orientations are
// drawn as they are). None for no image or an empty size.
ImagePtr resizedImage(const ImagePtr& image, const platform::Rect& target);
// resizedImage at the largest size that fits the box keeping the aspect ratio (smaller images grow), each
// side truncated to whole pixels.
ImagePtr resizedImageWithinBounds(const ImagePtr& image, double width, double height);
// On a screen of scale exactly 2, the "@2x" sibling of the file at scale 2 when it exists; else the file
// at scale 1.
ImagePtr imageWithContentsOfResolutionIndependentFile(const std::filesystem::path& path);
// Aspect-fit and centred on a transparent canvas of the size (scale 1).
ImagePtr imageByScalingProportionallyToSize(const ImagePtr& image, platform::Size target);
// Aspect-fit and centred on an opaque black canvas of the size at scale 2.
ImagePtr imageScaledAspectToSize(const ImagePtr& image, platform::Size target);
// A thumbnail of a picked photo (PNG or JPEG bytes, its orientation applied) whose longer side is at most
// maxDimension pixels; a smaller photo keeps its size. None when the bytes are no image or maxDimension < 1.
ImagePtr imageWithMaxDimension(const std::vector<uint8_t>& bytes, int maxDimension);
// The same for a photo file. A read error is logged and ends the reading: none.
ImagePtr imageWithMaxDimension(const std::filesystem::path& path, int maxDimension);
// The image itself when upright, else a new upright image.
ImagePtr fixOrientation(const ImagePtr& image);
// JPEG at quality 1 of the upright image; empty for no image.
std::vector<uint8_t> convertImageToJPEGData(const ImagePtr& image);
// The source with the colour laid over it in multiply blend, inside the source's shape, at scale 3.
ImagePtr tintImageWithColor(const ImagePtr& image, const platform::Color& color);
ImagePtr imageWithColorSize(const platform::Color& color, platform::Size size);
// An h × h image holding an upward triangle whose tip lies at the centre: a square of side h·√2 turned
// by π/4, filled and outlined with a 2-point line.
ImagePtr arrowImageWithHeightColorStrokeColor(double height, const platform::Color& fill,
                                              const platform::Color& stroke);

}  // namespace kestroval
