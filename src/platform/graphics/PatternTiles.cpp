#include "platform/graphics/PatternTiles.h"

#include <cmath>
#include <memory>
#include <vector>

#include "platform/graphics/CairoSupport.h"

namespace platform::detail {

namespace {

// A tile holds its picture, so a picture at the same address is always the same picture.
struct PatternTile {
  std::shared_ptr<const Image> image;
  int width = 0;
  int height = 0;
  cairo_surface_t* surface = nullptr;
};

class PatternTileCache {
 public:
  ~PatternTileCache() {
    for (auto& tile : tiles_) cairo_surface_destroy(tile.surface);
  }
  cairo_surface_t* find(const Image& image, int width, int height) {
    for (size_t i = 0; i < tiles_.size(); ++i) {
      if (tiles_[i].image.get() != &image || tiles_[i].width != width || tiles_[i].height != height) continue;
      if (i + 1 != tiles_.size()) std::swap(tiles_[i], tiles_.back());
      return tiles_.back().surface;
    }
    return nullptr;
  }
  void add(PatternTile tile) {
    if (tiles_.size() >= kKept) {
      cairo_surface_destroy(tiles_.front().surface);
      tiles_.erase(tiles_.begin());
    }
    tiles_.push_back(std::move(tile));
  }

 private:
  static constexpr size_t kKept = 16;
  std::vector<PatternTile> tiles_;
};

thread_local PatternTileCache patternTiles;

// Larger tiles are resampled as they are drawn: a kept copy would cost more memory than it saves time.
constexpr long kLargestKeptTilePixels = 1L << 20;

// The picture's pixels as a surface of its own (upright when it is not), which the caller destroys.
cairo_surface_t* uprightSurface(const Image& image) {
  auto up = image.imageOrientation() == Image::Orientation::Up ? nullptr : image.upright();
  const Image& use = up ? *up : image;
  cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, use.pixelWidth(), use.pixelHeight());
  cairo_surface_t* pixels = surfaceForImage(use);
  cairo_t* c = cairo_create(copy);
  cairo_set_source_surface(c, pixels, 0, 0);
  cairo_paint(c);
  cairo_destroy(c);
  cairo_surface_destroy(pixels);
  return copy;
}

// The picture repeated at kx × ky of its pixels, resampled into one period of width × height pixels.
cairo_surface_t* resampledTile(cairo_surface_t* upright, int width, int height, double kx, double ky) {
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* c = cairo_create(tile);
  cairo_pattern_t* p = cairo_pattern_create_for_surface(upright);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, 1 / kx, 1 / ky);
  cairo_pattern_set_matrix(p, &m);
  cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
  cairo_set_source(c, p);
  cairo_paint(c);
  cairo_pattern_destroy(p);
  cairo_destroy(c);
  return tile;
}

// The whole number near value, when it is one.
bool wholeNumber(double value, int* whole) {
  double rounded = std::round(value);
  if (!(rounded >= 1) || std::abs(value - rounded) > 1e-6 || rounded > 1e6) return false;
  *whole = static_cast<int>(rounded);
  return true;
}

}  // namespace

cairo_surface_t* setRepeatingImageSource(cairo_t* cr, const std::shared_ptr<const Image>& picture) {
  const Image& image = *picture;
  const double imageScale = image.scale() > 0 ? image.scale() : 1;
  cairo_matrix_t ctm;
  cairo_get_matrix(cr, &ctm);
  cairo_surface_t* target = cairo_get_group_target(cr);
  double sx = 1, sy = 1, ox = 0, oy = 0;
  cairo_surface_get_device_scale(target, &sx, &sy);
  cairo_surface_get_device_offset(target, &ox, &oy);
  // Target pixels to a point of user space, and the picture's period in target pixels.
  const double kx = ctm.xx * sx, ky = ctm.yy * sy;
  const Size upright = image.size();
  int width = 0, height = 0;
  const bool plainScale = ctm.xy == 0 && ctm.yx == 0 && kx > 0 && ky > 0;
  if (plainScale && wholeNumber(upright.width * kx, &width) && wholeNumber(upright.height * ky, &height) &&
      long(width) * height <= kLargestKeptTilePixels) {
    cairo_surface_t* tile = patternTiles.find(image, width, height);
    if (!tile) {
      cairo_surface_t* pixels = uprightSurface(image);
      tile = resampledTile(pixels, width, height, kx / imageScale, ky / imageScale);
      cairo_surface_destroy(pixels);
      patternTiles.add({picture, width, height, tile});
    }
    // Where user space's origin falls in the target's pixels.
    const double x = ctm.x0 * sx + ox, y = ctm.y0 * sy + oy;
    const bool wholePixels = std::abs(x - std::round(x)) < 1e-6 && std::abs(y - std::round(y)) < 1e-6;
    const bool ownScale = std::abs(kx - imageScale) < 1e-9 && std::abs(ky - imageScale) < 1e-9;
    cairo_pattern_t* p = cairo_pattern_create_for_surface(tile);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    cairo_matrix_t m;
    if (!wholePixels && ownScale) {
      // Between whole pixels at the picture's own scale, the tile is the picture: sampled between its
      // pixels as the picture itself would be.
      cairo_matrix_init_scale(&m, imageScale, imageScale);
    } else {
      // The origin on the nearest whole pixel: every pixel of the fill is then a copy of the tile's.
      cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
      cairo_matrix_init(&m, kx, 0, 0, ky, x - std::round(x), y - std::round(y));
    }
    cairo_pattern_set_matrix(p, &m);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
    return nullptr;
  }
  cairo_surface_t* pixels = uprightSurface(image);
  cairo_pattern_t* p = cairo_pattern_create_for_surface(pixels);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, imageScale, imageScale);
  cairo_pattern_set_matrix(p, &m);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  return pixels;
}

}  // namespace platform::detail
