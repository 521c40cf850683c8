#include "platform/graphics/KeptImageDrawings.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::detail {

namespace {

// What decides a drawing's pixels besides the operation: the picture and how it is sliced, the size it
// is drawn at in target pixels and where it starts within a pixel.
struct DrawingKey {
  // A drawing other than a picture's is named by what decides its pixels; pixels is then its hash.
  std::string content;
  uint64_t pixels = 0;
  double scale = 0;
  Image::Orientation orientation = Image::Orientation::Up;
  EdgeInsets caps;
  Image::ResizingMode mode = Image::ResizingMode::Tile;
  double width = 0, height = 0, phaseX = 0, phaseY = 0;
  bool operator==(const DrawingKey& o) const {
    return pixels == o.pixels && content == o.content && scale == o.scale && orientation == o.orientation && caps == o.caps &&
           mode == o.mode && width == o.width && height == o.height && phaseX == o.phaseX && phaseY == o.phaseY;
  }
};

struct KeptDrawing {
  DrawingKey key;
  cairo_surface_t* surface = nullptr;
  int width = 0, height = 0;
  uint64_t lastUse = 0;
};

class KeptDrawings {
 public:
  ~KeptDrawings() {
    for (auto& [pixels, drawings] : byPixels_)
      for (auto& drawing : drawings) cairo_surface_destroy(drawing.surface);
  }
  KeptDrawing* find(const DrawingKey& key) {
    auto found = byPixels_.find(key.pixels);
    if (found == byPixels_.end()) return nullptr;
    for (auto& drawing : found->second) {
      if (!(drawing.key == key)) continue;
      drawing.lastUse = ++uses_;
      return &drawing;
    }
    return nullptr;
  }
  KeptDrawing* add(const DrawingKey& key, cairo_surface_t* surface, int width, int height) {
    bytes_ += bytesOf(width, height);
    while (bytes_ > kKeptBytes && forgetOldest()) {
    }
    auto& drawings = byPixels_[key.pixels];
    drawings.push_back({key, surface, width, height, ++uses_});
    ++count_;
    return &drawings.back();
  }
  size_t count() const { return count_; }
  // Whether the drawing was asked for once before (and is worth keeping now); notes it when not. A picture
  // drawn at a new size every frame (a pinch) is then never copied in and out of a kept surface.
  bool seenBefore(const DrawingKey& key) {
    for (const auto& seen : seen_)
      if (seen == key) return true;
    seen_[nextSeen_] = key;
    nextSeen_ = (nextSeen_ + 1) % seen_.size();
    return false;
  }
  bool enabled = true;

 private:
  static constexpr size_t kKeptBytes = size_t(24) << 20;
  static size_t bytesOf(int width, int height) { return size_t(width) * size_t(height) * 4; }
  bool forgetOldest() {
    auto oldestPixels = byPixels_.end();
    size_t oldestIndex = 0;
    for (auto it = byPixels_.begin(); it != byPixels_.end(); ++it) {
      for (size_t i = 0; i < it->second.size(); ++i) {
        if (oldestPixels == byPixels_.end() || it->second[i].lastUse < oldestPixels->second[oldestIndex].lastUse) {
          oldestPixels = it;
          oldestIndex = i;
        }
      }
    }
    if (oldestPixels == byPixels_.end()) return false;
    auto& drawings = oldestPixels->second;
    bytes_ -= bytesOf(drawings[oldestIndex].width, drawings[oldestIndex].height);
    cairo_surface_destroy(drawings[oldestIndex].surface);
    drawings.erase(drawings.begin() + long(oldestIndex));
    if (drawings.empty()) byPixels_.erase(oldestPixels);
    --count_;
    return true;
  }
  std::unordered_map<uint64_t, std::vector<KeptDrawing>> byPixels_;
  std::vector<DrawingKey> seen_ = std::vector<DrawingKey>(256);
  size_t nextSeen_ = 0;
  size_t bytes_ = 0;
  size_t count_ = 0;
  uint64_t uses_ = 0;
};

thread_local KeptDrawings keptDrawings;

// Larger drawings are resampled each time: keeping them would cost more memory than it saves time.
constexpr double kLargestKeptPixels = double(1 << 20);

bool wholeNumber(double value) { return std::abs(value - std::round(value)) < 1e-9; }

// Sizes and places within a pixel that differ by less than this are one: the same place reached by
// another sum of points comes out a few bits apart, and a sample moves by far less than a shade.
double keyed(double pixels) { return std::round(pixels * 1024) / 1024; }

// The target's device scale and offset, and the rectangle in its pixels; false for a transform that
// turns or mirrors, an empty rectangle, or an operator other than over.
struct PlaceInPixels {
  cairo_matrix_t ctm;
  double sx = 1, sy = 1, ox = 0, oy = 0;
  double x = 0, y = 0, width = 0, height = 0;
};
bool placeOnTarget(cairo_t* cr, const Rect& rect, PlaceInPixels& at) {
  if (cairo_get_operator(cr) != CAIRO_OPERATOR_OVER) return false;
  cairo_get_matrix(cr, &at.ctm);
  const cairo_matrix_t& ctm = at.ctm;
  if (ctm.xy != 0 || ctm.yx != 0 || !(ctm.xx > 0) || !(ctm.yy > 0)) return false;
  Rect r = rect.standardized();
  if (!(r.size.width > 0) || !(r.size.height > 0)) return false;
  cairo_surface_t* target = cairo_get_group_target(cr);
  cairo_surface_get_device_scale(target, &at.sx, &at.sy);
  cairo_surface_get_device_offset(target, &at.ox, &at.oy);
  at.x = (ctm.xx * r.origin.x + ctm.x0) * at.sx + at.ox;
  at.y = (ctm.yy * r.origin.y + ctm.y0) * at.sy + at.oy;
  at.width = ctm.xx * r.size.width * at.sx;
  at.height = ctm.yy * r.size.height * at.sy;
  return std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.width) && std::isfinite(at.height);
}

// The same, for a drawing to be kept: false while this thread keeps none.
bool placeInPixels(cairo_t* cr, const Rect& rect, PlaceInPixels& at) {
  return keptDrawings.enabled && placeOnTarget(cr, rect, at);
}

// Draws the kept pixels of key (made by draw the second time it is asked for) at their place.
bool drawKept(cairo_t* cr, DrawingKey key, const PlaceInPixels& at, const std::function<void(cairo_t*)>& draw) {
  const double left = std::floor(at.x), top = std::floor(at.y);
  const double phaseX = at.x - left, phaseY = at.y - top;
  const double columns = std::ceil(phaseX + at.width - 1e-9), rows = std::ceil(phaseY + at.height - 1e-9);
  if (columns < 1 || rows < 1 || columns * rows > kLargestKeptPixels) return false;
  key.width = keyed(at.width);
  key.height = keyed(at.height);
  key.phaseX = keyed(phaseX);
  key.phaseY = keyed(phaseY);
  KeptDrawing* kept = keptDrawings.find(key);
  if (!kept && !keptDrawings.seenBefore(key)) return false;
  if (!kept) {
    // Drawn as it would be drawn on the target, moved by whole pixels: every pixel is resampled as there.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(columns), int(rows));
    cairo_surface_set_device_scale(surface, at.sx, at.sy);
    cairo_surface_set_device_offset(surface, at.ox - left, at.oy - top);
    cairo_t* c = cairo_create(surface);
    cairo_set_matrix(c, &at.ctm);
    draw(c);
    cairo_destroy(c);
    cairo_surface_flush(surface);
    // As a source it is drawn by its pixels.
    cairo_surface_set_device_scale(surface, 1, 1);
    cairo_surface_set_device_offset(surface, 0, 0);
    kept = keptDrawings.add(key, surface, int(columns), int(rows));
  }
  cairo_save(cr);
  cairo_matrix_t pixels;
  cairo_matrix_init(&pixels, 1 / at.sx, 0, 0, 1 / at.sy, -at.ox / at.sx, -at.oy / at.sy);
  cairo_set_matrix(cr, &pixels);
  cairo_set_source_surface(cr, kept->surface, left, top);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_new_path(cr);
  cairo_rectangle(cr, left, top, kept->width, kept->height);
  cairo_fill(cr);
  cairo_restore(cr);
  return true;
}

// Whether the clip is whole-pixel rectangles, one of which holds all of rect (user space): then it cuts
// nothing of a drawing inside rect, kept or not.
bool whollyInsideClip(cairo_t* cr, const Rect& rect) {
  cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
  bool inside = false;
  if (list->status == CAIRO_STATUS_SUCCESS) {
    const Rect r = rect.standardized();
    for (int i = 0; i < list->num_rectangles && !inside; ++i) {
      const cairo_rectangle_t& c = list->rectangles[i];
      inside = c.x <= r.minX() && c.y <= r.minY() && c.x + c.width >= r.maxX() && c.y + c.height >= r.maxY();
    }
  }
  cairo_rectangle_list_destroy(list);
  return inside;
}

}  // namespace

bool drawKeptImageDrawing(cairo_t* cr, const Image& image, const Rect& rect, const std::function<void(cairo_t*)>& draw) {
  PlaceInPixels at;
  if (!placeInPixels(cr, rect, at)) return false;
  const Size upright = image.size();
  const bool pixelForPixel = !image.isResizable() && wholeNumber(at.x) && wholeNumber(at.y) &&
                             std::abs(at.width - upright.width * image.scale()) < 1e-9 &&
                             std::abs(at.height - upright.height * image.scale()) < 1e-9;
  if (pixelForPixel) return false;
  DrawingKey key;
  key.pixels = image.pixelsIdentifier();
  key.scale = image.scale();
  key.orientation = image.imageOrientation();
  key.caps = image.capInsets();
  key.mode = image.resizingMode();
  return drawKept(cr, std::move(key), at, draw);
}

bool drawKeptDrawing(cairo_t* cr, const std::string& content, const Rect& rect, const std::function<void(cairo_t*)>& draw) {
  PlaceInPixels at;
  if (content.empty() || !placeInPixels(cr, rect, at) || !whollyInsideClip(cr, rect)) return false;
  DrawingKey key;
  key.content = content;
  // The same pixels' worth drawn at another transform is another drawing (text, curves).
  for (double factor : {at.sx, at.sy, at.ctm.xx, at.ctm.yy})
    key.content.append(reinterpret_cast<const char*>(&factor), sizeof factor);
  // Found by the content's hash (high bit set, apart from pictures' numbers), told apart by the content.
  key.pixels = std::hash<std::string>{}(key.content) | (uint64_t(1) << 63);
  return drawKept(cr, std::move(key), at, draw);
}

bool onWholePixels(cairo_t* cr, const Rect& rect, bool insideClip) {
  PlaceInPixels at;
  if (!placeOnTarget(cr, rect, at)) return false;
  for (double edge : {at.x, at.y, at.x + at.width, at.y + at.height})
    if (!wholeNumber(edge)) return false;
  return !insideClip || whollyInsideClip(cr, rect);
}

size_t keptImageDrawingCount() { return keptDrawings.count(); }

void setImageDrawingsKept(bool kept) { keptDrawings.enabled = kept; }

}  // namespace platform::detail
