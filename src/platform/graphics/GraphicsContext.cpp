#include "platform/graphics/GraphicsContext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/graphics/CairoSupport.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/KeptImageDrawings.h"
#include "platform/graphics/KeptShapeDrawing.h"
#include "platform/graphics/PatternTiles.h"

namespace platform {

namespace {

struct Mask {
  std::shared_ptr<const Image> image;
  Rect rect;
  cairo_matrix_t matrix;
};

struct State {
  Color fill = Color::blackColor();
  Color stroke = Color::blackColor();
  double alpha = 1.0;
  BlendMode blend = BlendMode::Normal;
  Size shadowOffset;
  double shadowBlur = 0;
  Color shadowColor = Color::clearColor();
  std::vector<Mask> masks;
  // Nothing (alpha, mask, shadow, blend mode) changes how what is drawn lands on the pixels beneath.
  bool drawsAsItStands() const {
    return alpha >= 1.0 && masks.empty() && shadowColor.isClear() && blend == BlendMode::Normal;
  }
};

cairo_operator_t cairoOperator(BlendMode mode) {
  switch (mode) {
    case BlendMode::Normal: return CAIRO_OPERATOR_OVER;
    case BlendMode::Multiply: return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::Screen: return CAIRO_OPERATOR_SCREEN;
    case BlendMode::Overlay: return CAIRO_OPERATOR_OVERLAY;
    case BlendMode::Darken: return CAIRO_OPERATOR_DARKEN;
    case BlendMode::Lighten: return CAIRO_OPERATOR_LIGHTEN;
    case BlendMode::ColorDodge: return CAIRO_OPERATOR_COLOR_DODGE;
    case BlendMode::ColorBurn: return CAIRO_OPERATOR_COLOR_BURN;
    case BlendMode::SoftLight: return CAIRO_OPERATOR_SOFT_LIGHT;
    case BlendMode::HardLight: return CAIRO_OPERATOR_HARD_LIGHT;
    case BlendMode::Difference: return CAIRO_OPERATOR_DIFFERENCE;
    case BlendMode::Exclusion: return CAIRO_OPERATOR_EXCLUSION;
    case BlendMode::Clear: return CAIRO_OPERATOR_CLEAR;
    case BlendMode::Copy: return CAIRO_OPERATOR_SOURCE;
    case BlendMode::SourceIn: return CAIRO_OPERATOR_IN;
    case BlendMode::SourceOut: return CAIRO_OPERATOR_OUT;
    case BlendMode::SourceAtop: return CAIRO_OPERATOR_ATOP;
    case BlendMode::DestinationOver: return CAIRO_OPERATOR_DEST_OVER;
    case BlendMode::DestinationIn: return CAIRO_OPERATOR_DEST_IN;
    case BlendMode::DestinationOut: return CAIRO_OPERATOR_DEST_OUT;
    case BlendMode::DestinationAtop: return CAIRO_OPERATOR_DEST_ATOP;
    case BlendMode::Xor: return CAIRO_OPERATOR_XOR;
    case BlendMode::PlusLighter: return CAIRO_OPERATOR_ADD;
  }
  return CAIRO_OPERATOR_OVER;
}

// Keeps the surfaces of a source pattern alive until the drawing is done.
struct Source {
  cairo_surface_t* surface = nullptr;
  ~Source() {
    if (surface) cairo_surface_destroy(surface);
  }
};

void setSource(cairo_t* cr, const Color& c, Source& keep) {
  if (c.isPattern()) {
    keep.surface = detail::setRepeatingImageSource(cr, c.patternImage());
  } else {
    cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), c.alpha());
  }
}

// A copy of part of an image's pixels as its own surface (x, y, w, h in pixels).
cairo_surface_t* cropSurface(cairo_surface_t* whole, int x, int y, int w, int h) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* c = cairo_create(s);
  cairo_set_source_surface(c, whole, -x, -y);
  cairo_paint(c);
  cairo_destroy(c);
  return s;
}

// Fills dst (points) with the surface, stretched on an axis or repeated at the image's scale.
void fillCell(cairo_t* cr, cairo_surface_t* s, int sw, int sh, const Rect& dst, bool tileX, bool tileY, double scale) {
  if (sw <= 0 || sh <= 0 || dst.size.width <= 0 || dst.size.height <= 0) return;
  double kx = tileX ? scale : sw / dst.size.width;
  double ky = tileY ? scale : sh / dst.size.height;
  cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
  cairo_pattern_set_extend(p, (tileX || tileY) ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
  cairo_matrix_t m;
  cairo_matrix_init(&m, kx, 0, 0, ky, -dst.origin.x * kx, -dst.origin.y * ky);
  cairo_pattern_set_matrix(p, &m);
  cairo_set_source(cr, p);
  cairo_rectangle(cr, dst.origin.x, dst.origin.y, dst.size.width, dst.size.height);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void drawNineSlice(cairo_t* cr, const Image& image, const Rect& rect) {
  EdgeInsets caps = image.capInsets();
  Size size = image.size();
  double scale = image.scale();
  double L = std::clamp(caps.left, 0.0, size.width), R = std::clamp(caps.right, 0.0, size.width - L);
  double T = std::clamp(caps.top, 0.0, size.height), B = std::clamp(caps.bottom, 0.0, size.height - T);
  Rect r = rect.standardized();
  // Caps shrink proportionally when the rectangle is smaller than them.
  double fx = (L + R) > r.size.width && (L + R) > 0 ? r.size.width / (L + R) : 1.0;
  double fy = (T + B) > r.size.height && (T + B) > 0 ? r.size.height / (T + B) : 1.0;
  double dx[4] = {r.minX(), r.minX() + L * fx, r.maxX() - R * fx, r.maxX()};
  double dy[4] = {r.minY(), r.minY() + T * fy, r.maxY() - B * fy, r.maxY()};
  int W = image.pixelWidth(), H = image.pixelHeight();
  int sx[4] = {0, int(std::lround(L * scale)), W - int(std::lround(R * scale)), W};
  int sy[4] = {0, int(std::lround(T * scale)), H - int(std::lround(B * scale)), H};
  bool tile = image.resizingMode() == Image::ResizingMode::Tile;
  cairo_surface_t* whole = detail::surfaceForImage(image);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      int sw = sx[col + 1] - sx[col], sh = sy[row + 1] - sy[row];
      Rect dst(dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]);
      if (sw <= 0 || sh <= 0 || dst.size.width <= 0 || dst.size.height <= 0) continue;
      cairo_surface_t* cell = cropSurface(whole, sx[col], sy[row], sw, sh);
      fillCell(cr, cell, sw, sh, dst, tile && col == 1, tile && row == 1, scale);
      cairo_surface_destroy(cell);
    }
  }
  cairo_surface_destroy(whole);
}

// Draws a surface's pixels (upW x upH once oriented by the matrix) stretched to the rectangle.
void drawSurfaceInto(cairo_t* cr, cairo_surface_t* s, double upW, double upH, const cairo_matrix_t& orientation,
                     const Rect& rect) {
  cairo_save(cr);
  cairo_translate(cr, rect.origin.x, rect.origin.y);
  cairo_scale(cr, rect.size.width / upW, rect.size.height / upH);
  cairo_transform(cr, &orientation);
  cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(p, CAIRO_FILTER_GOOD);
  cairo_set_source(cr, p);
  cairo_rectangle(cr, 0, 0, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
}

void drawImageAfresh(cairo_t* cr, const Image& image, const Rect& rect) {
  if (image.isResizable()) {
    if (image.imageOrientation() != Image::Orientation::Up) {
      auto up = image.upright()->resizableImageWithCapInsets(image.capInsets(), image.resizingMode());
      drawNineSlice(cr, *up, rect);
    } else {
      drawNineSlice(cr, image, rect);
    }
    return;
  }
  Size oriented = image.size();
  cairo_surface_t* s = detail::surfaceForImage(image);
  drawSurfaceInto(cr, s, oriented.width * image.scale(), oriented.height * image.scale(),
                  detail::orientationMatrix(image), rect);
  cairo_surface_destroy(s);
}

void drawImageInto(cairo_t* cr, const Image& image, const Rect& rect) {
  if (image.pixelWidth() == 0 || image.pixelHeight() == 0) return;
  if (detail::drawKeptImageDrawing(cr, image, rect, [&](cairo_t* c) { drawImageAfresh(c, image, rect); })) return;
  drawImageAfresh(cr, image, rect);
}

}  // namespace

struct GraphicsContext::Impl {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  Size size;
  double scale = 1;
  std::vector<State> states{State{}};
  // The layers open now, innermost last: real ones (a group) and straight ones (drawn onto the target).
  struct LayerMark {
    bool straight = false;
    bool drawn = false;
    bool broken = false;
  };
  std::vector<LayerMark> layers;
  // Whether a curve went into the path since it was begun (a cheap first test for keeping a shape).
  bool pathCurved = false;

  ~Impl() {
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
  }
  State& state() { return states.back(); }
  // The straight layer the drawing goes to now, if the innermost layer is one.
  LayerMark* straightLayer() { return !layers.empty() && layers.back().straight ? &layers.back() : nullptr; }
  // Notes that an operation is drawn; one that does more than cover breaks a straight layer.
  void noteDrawing(bool coversOnly) {
    if (auto* mark = straightLayer()) {
      mark->drawn = true;
      if (!coversOnly) mark->broken = true;
    }
  }

  // The shadow's shape is drawn, blurred and laid down over only the pixels it can reach inside the clip
  // (moved back by the offset, widened by the blur's reach); what lies outside could not change a pixel
  // that is drawn. A label's shadow costs its own area, not the whole surface's.
  void paintShadow(const std::function<void(cairo_t*)>& op) {
    State& s = state();
    int pw = cairo_image_surface_get_width(surface), ph = cairo_image_surface_get_height(surface);
    double cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_identity_matrix(cr);
    cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
    cairo_set_matrix(cr, &m);
    // Three box passes of about half the blur each: their reach stays within the blur, in pixels.
    const int margin = s.shadowBlur > 0 ? static_cast<int>(std::ceil(2 * s.shadowBlur * scale)) + 2 : 0;
    const int left = std::max(0, static_cast<int>(std::floor((cx0 - s.shadowOffset.width) * scale)) - margin);
    const int top = std::max(0, static_cast<int>(std::floor((cy0 - s.shadowOffset.height) * scale)) - margin);
    const int right = std::min(pw, static_cast<int>(std::ceil((cx1 - s.shadowOffset.width) * scale)) + margin);
    const int bottom = std::min(ph, static_cast<int>(std::ceil((cy1 - s.shadowOffset.height) * scale)) + margin);
    if (right <= left || bottom <= top) return;
    cairo_surface_t* temp = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, right - left, bottom - top);
    cairo_surface_set_device_scale(temp, scale, scale);
    cairo_surface_set_device_offset(temp, -left, -top);
    cairo_t* t = cairo_create(temp);
    cairo_set_matrix(t, &m);
    cairo_set_line_width(t, cairo_get_line_width(cr));
    cairo_set_line_cap(t, cairo_get_line_cap(cr));
    cairo_set_line_join(t, cairo_get_line_join(cr));
    op(t);
    cairo_destroy(t);
    auto shape = detail::imageFromSurface(temp, scale);
    cairo_surface_destroy(temp);
    auto blurred = shape->blurred(s.shadowBlur);
    cairo_surface_t* maskSurface = detail::surfaceForImage(*blurred);
    cairo_surface_set_device_scale(maskSurface, scale, scale);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    Source keep;
    setSource(cr, s.shadowColor.colorWithAlphaComponent(s.shadowColor.alpha() * s.alpha), keep);
    cairo_mask_surface(cr, maskSurface, left / scale + s.shadowOffset.width, top / scale + s.shadowOffset.height);
    cairo_restore(cr);
    cairo_surface_destroy(maskSurface);
  }

  void applyMask(const Mask& mask) {
    cairo_save(cr);
    cairo_set_matrix(cr, &mask.matrix);
    cairo_surface_t* s = detail::surfaceForImage(*mask.image);
    cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
    double kx = mask.rect.size.width > 0 ? mask.image->pixelWidth() / mask.rect.size.width : 1;
    double ky = mask.rect.size.height > 0 ? mask.image->pixelHeight() / mask.rect.size.height : 1;
    cairo_matrix_t pm;
    cairo_matrix_init(&pm, kx, 0, 0, ky, -mask.rect.origin.x * kx, -mask.rect.origin.y * ky);
    cairo_pattern_set_matrix(p, &pm);
    cairo_mask(cr, p);
    cairo_pattern_destroy(p);
    cairo_surface_destroy(s);
    cairo_restore(cr);
  }

  // Clips to the whole pixels that drawing inside the rectangle (user space) can touch. Such a clip
  // changes none of that drawing's pixels, and a group made under it is only that big.
  void clipToPixelsAround(const Rect& r) {
    double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
    for (Point corner : {r.origin, Point{r.maxX(), r.minY()}, Point{r.minX(), r.maxY()}, Point{r.maxX(), r.maxY()}}) {
      double x = corner.x, y = corner.y;
      cairo_user_to_device(cr, &x, &y);
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x);
      bottom = std::max(bottom, y);
    }
    // Device units are points; a pixel more on each side leaves room for the image filter.
    left = std::floor(left * scale - 1) / scale;
    top = std::floor(top * scale - 1) / scale;
    right = std::ceil(right * scale + 1) / scale;
    bottom = std::ceil(bottom * scale + 1) / scale;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, left, top, right - left, bottom - top);
    cairo_clip(cr);
    cairo_set_matrix(cr, &m);
  }

  // Runs one drawing operation with the shadow, alpha, mask and blend mode of the state. reach, when
  // known, holds all the operation draws (in user space).
  void perform(const std::function<void(cairo_t*)>& op, const Rect* reach = nullptr) {
    State& s = state();
    noteDrawing(s.blend == BlendMode::Normal);
    bool shadow = !s.shadowColor.isClear();
    cairo_operator_t blend = cairoOperator(s.blend);
    if (shadow) paintShadow(op);
    if (s.alpha >= 1.0 && s.masks.empty()) {
      cairo_set_operator(cr, blend);
      op(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      return;
    }
    // The group is laid down over the whole clip; where it is transparent, these blend modes leave the
    // target as it is, so it need be no bigger than what the operation reaches.
    bool boundable = s.blend <= BlendMode::Exclusion || s.blend == BlendMode::PlusLighter;
    bool bounded = reach && boundable;
    if (bounded) {
      cairo_save(cr);
      clipToPixelsAround(*reach);
    }
    cairo_push_group(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    op(cr);
    cairo_pop_group_to_source(cr);
    if (s.masks.empty()) {
      cairo_set_operator(cr, blend);
      cairo_paint_with_alpha(cr, s.alpha);
    } else {
      if (s.alpha < 1.0) {
        cairo_push_group(cr);
        cairo_paint_with_alpha(cr, s.alpha);
        cairo_pop_group_to_source(cr);
      }
      for (size_t i = 0; i + 1 < s.masks.size(); ++i) {
        cairo_push_group(cr);
        applyMask(s.masks[i]);
        cairo_pop_group_to_source(cr);
      }
      cairo_set_operator(cr, blend);
      applyMask(s.masks.back());
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    if (bounded) cairo_restore(cr);
  }

  // A curved shape in one colour, drawn as it stands (no alpha, shadow, mask or blend), from kept pixels.
  bool drawKeptShape(const Color& color, bool stroke) {
    // Only a path with a curve is worth naming: a rectangle fills faster afresh than it is named.
    if (!std::exchange(pathCurved, false)) return false;
    if (!state().drawsAsItStands()) return false;
    if (!detail::drawKeptShape(cr, color, stroke)) return false;
    noteDrawing(true);
    return true;
  }

  // Path operations consume the path; replays need their own copy. A stroke reaches past the path.
  void performWithPath(const std::function<void(cairo_t*)>& use, bool stroke) {
    // Without a shadow, a group or a mask the path is used once, where it stands: no copy, no reach.
    if (const State& s = state(); s.shadowColor.isClear() && s.alpha >= 1.0 && s.masks.empty()) {
      perform([&](cairo_t* c) {
        use(c);
        cairo_new_path(c);
      });
      return;
    }
    double x0, y0, x1, y1;
    if (stroke) cairo_stroke_extents(cr, &x0, &y0, &x1, &y1);
    else cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    Rect reach(x0, y0, x1 - x0, y1 - y0);
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_new_path(cr);
    perform(
        [&](cairo_t* c) {
          cairo_new_path(c);
          cairo_append_path(c, path);
          use(c);
          cairo_new_path(c);
        },
        &reach);
    cairo_path_destroy(path);
  }
};

GraphicsContext::GraphicsContext() : impl_(std::make_unique<Impl>()) {}
GraphicsContext::~GraphicsContext() = default;

std::unique_ptr<GraphicsContext> GraphicsContext::createBitmap(Size size, double scale, bool opaque) {
  if (!(scale > 0)) scale = 1;
  std::unique_ptr<GraphicsContext> ctx(new GraphicsContext());
  int pw = std::max(1, int(std::ceil(std::max(0.0, size.width) * scale - 1e-9)));
  int ph = std::max(1, int(std::ceil(std::max(0.0, size.height) * scale - 1e-9)));
  ctx->impl_->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
  cairo_surface_set_device_scale(ctx->impl_->surface, scale, scale);
  ctx->impl_->cr = cairo_create(ctx->impl_->surface);
  ctx->impl_->size = size;
  ctx->impl_->scale = scale;
  if (opaque) {
    cairo_set_source_rgb(ctx->impl_->cr, 0, 0, 0);
    cairo_paint(ctx->impl_->cr);
  }
  return ctx;
}

Size GraphicsContext::size() const { return impl_->size; }
double GraphicsContext::scale() const { return impl_->scale; }

std::shared_ptr<Image> GraphicsContext::makeImage() const { return detail::imageFromSurface(impl_->surface, impl_->scale); }

BitmapPixels GraphicsContext::pixels() const {
  cairo_surface_flush(impl_->surface);
  BitmapPixels out;
  out.data = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(impl_->surface));
  out.width = cairo_image_surface_get_width(impl_->surface);
  out.height = cairo_image_surface_get_height(impl_->surface);
  out.bytesPerRow = cairo_image_surface_get_stride(impl_->surface);
  return out;
}

void GraphicsContext::resetBitmap(bool opaque) {
  // A new cairo context over the same surface starts from cairo's first state whatever was left open;
  // it costs no pixel memory.
  cairo_destroy(impl_->cr);
  impl_->cr = cairo_create(impl_->surface);
  impl_->states.assign(1, State{});
  impl_->layers.clear();
  cairo_set_operator(impl_->cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(impl_->cr, 0, 0, 0, opaque ? 1 : 0);
  cairo_paint(impl_->cr);
  cairo_set_operator(impl_->cr, CAIRO_OPERATOR_OVER);
  cairo_set_source_rgba(impl_->cr, 0, 0, 0, 1);
}

void GraphicsContext::saveGState() {
  cairo_save(impl_->cr);
  impl_->states.push_back(impl_->state());
}

void GraphicsContext::restoreGState() {
  if (impl_->states.size() <= 1) return;
  impl_->states.pop_back();
  cairo_restore(impl_->cr);
}

void GraphicsContext::beginTransparencyLayer() {
  cairo_push_group(impl_->cr);
  impl_->states.push_back(impl_->state());
  impl_->layers.push_back({});
}

void GraphicsContext::endTransparencyLayer() {
  if (impl_->states.size() <= 1 || impl_->layers.empty() || impl_->layers.back().straight) return;
  impl_->states.pop_back();
  impl_->layers.pop_back();
  cairo_t* cr = impl_->cr;
  cairo_pop_group_to_source(cr);
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_paint(cr);
  cairo_restore(cr);
  impl_->noteDrawing(true);
}

void GraphicsContext::beginStraightLayer() {
  cairo_save(impl_->cr);
  impl_->states.push_back(impl_->state());
  impl_->layers.push_back({.straight = true});
}

bool GraphicsContext::endStraightLayer() {
  if (impl_->states.size() <= 1 || impl_->layers.empty() || !impl_->layers.back().straight) return true;
  bool kept = !impl_->layers.back().broken;
  impl_->layers.pop_back();
  impl_->states.pop_back();
  cairo_restore(impl_->cr);
  return kept;
}

bool GraphicsContext::drawKept(const std::string& content, const Rect& rect,
                               const std::function<void(GraphicsContext&)>& draw) {
  if (!impl_->state().drawsAsItStands()) return false;
  const double scale = impl_->scale;
  bool drawn = detail::drawKeptDrawing(impl_->cr, content, rect, [&](cairo_t* cr) {
    GraphicsContext fresh;
    fresh.impl_->cr = cairo_reference(cr);
    fresh.impl_->surface = cairo_surface_reference(cairo_get_target(cr));
    fresh.impl_->scale = scale;
    fresh.impl_->size = rect.size;
    draw(fresh);
  });
  if (drawn) impl_->noteDrawing(true);
  return drawn;
}

void GraphicsContext::translateCTM(double x, double y) { cairo_translate(impl_->cr, x, y); }
void GraphicsContext::scaleCTM(double sx, double sy) {
  if (sx != 0 && sy != 0) cairo_scale(impl_->cr, sx, sy);
}
void GraphicsContext::rotateCTM(double radians) { cairo_rotate(impl_->cr, radians); }
void GraphicsContext::concatCTM(const AffineTransform& t) {
  if (t.a * t.d - t.b * t.c == 0) return;
  cairo_matrix_t m;
  cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
  cairo_transform(impl_->cr, &m);
}
AffineTransform GraphicsContext::getCTM() const {
  cairo_matrix_t m;
  cairo_get_matrix(impl_->cr, &m);
  return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

void GraphicsContext::setFillColor(const Color& color) { impl_->state().fill = color; }
void GraphicsContext::setStrokeColor(const Color& color) { impl_->state().stroke = color; }
void GraphicsContext::setLineWidth(double width) { cairo_set_line_width(impl_->cr, std::max(0.0, width)); }
void GraphicsContext::setLineCap(LineCap cap) {
  cairo_set_line_cap(impl_->cr, cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                                : cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                         : CAIRO_LINE_CAP_BUTT);
}
void GraphicsContext::setLineJoin(LineJoin join) {
  cairo_set_line_join(impl_->cr, join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                                 : join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                           : CAIRO_LINE_JOIN_MITER);
}
void GraphicsContext::setLineDash(double phase, const std::vector<double>& lengths) {
  cairo_set_dash(impl_->cr, lengths.data(), int(lengths.size()), phase);
}
void GraphicsContext::setAlpha(double alpha) { impl_->state().alpha = std::clamp(alpha, 0.0, 1.0); }
void GraphicsContext::setBlendMode(BlendMode mode) { impl_->state().blend = mode; }
void GraphicsContext::setShadow(Size offset, double blur, const Color& color) {
  auto& s = impl_->state();
  s.shadowOffset = offset;
  s.shadowBlur = std::max(0.0, blur);
  s.shadowColor = color;
}

void GraphicsContext::beginPath() {
  cairo_new_path(impl_->cr);
  impl_->pathCurved = false;
}
void GraphicsContext::moveToPoint(Point p) { cairo_move_to(impl_->cr, p.x, p.y); }
void GraphicsContext::addLineToPoint(Point p) {
  if (!cairo_has_current_point(impl_->cr)) cairo_move_to(impl_->cr, p.x, p.y);
  else cairo_line_to(impl_->cr, p.x, p.y);
}
void GraphicsContext::addCurveToPoint(Point c1, Point c2, Point end) {
  if (!cairo_has_current_point(impl_->cr)) cairo_move_to(impl_->cr, c1.x, c1.y);
  cairo_curve_to(impl_->cr, c1.x, c1.y, c2.x, c2.y, end.x, end.y);
  impl_->pathCurved = true;
}
void GraphicsContext::addQuadCurveToPoint(Point c, Point end) {
  double x0, y0;
  if (!cairo_has_current_point(impl_->cr)) cairo_move_to(impl_->cr, c.x, c.y);
  cairo_get_current_point(impl_->cr, &x0, &y0);
  cairo_curve_to(impl_->cr, x0 + 2.0 / 3 * (c.x - x0), y0 + 2.0 / 3 * (c.y - y0), end.x + 2.0 / 3 * (c.x - end.x),
                 end.y + 2.0 / 3 * (c.y - end.y), end.x, end.y);
  impl_->pathCurved = true;
}
void GraphicsContext::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
  // With y pointing down, increasing angles turn clockwise on screen.
  if (clockwise) cairo_arc(impl_->cr, center.x, center.y, radius, startAngle, endAngle);
  else cairo_arc_negative(impl_->cr, center.x, center.y, radius, startAngle, endAngle);
  impl_->pathCurved = true;
}
void GraphicsContext::addRect(const Rect& r) {
  cairo_rectangle(impl_->cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
}
void GraphicsContext::addEllipseInRect(const Rect& r) {
  Rect s = r.standardized();
  if (s.size.width <= 0 || s.size.height <= 0) return;
  cairo_save(impl_->cr);
  cairo_translate(impl_->cr, s.midX(), s.midY());
  cairo_scale(impl_->cr, s.size.width / 2, s.size.height / 2);
  cairo_new_sub_path(impl_->cr);
  cairo_arc(impl_->cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(impl_->cr);
  cairo_restore(impl_->cr);
  impl_->pathCurved = true;
}
void GraphicsContext::addRoundedRect(const Rect& r, double radius) {
  Rect s = r.standardized();
  double rad = std::clamp(radius, 0.0, std::min(s.size.width, s.size.height) / 2);
  if (rad <= 0) {
    addRect(s);
    return;
  }
  cairo_t* cr = impl_->cr;
  cairo_new_sub_path(cr);
  cairo_arc(cr, s.maxX() - rad, s.minY() + rad, rad, -M_PI / 2, 0);
  cairo_arc(cr, s.maxX() - rad, s.maxY() - rad, rad, 0, M_PI / 2);
  cairo_arc(cr, s.minX() + rad, s.maxY() - rad, rad, M_PI / 2, M_PI);
  cairo_arc(cr, s.minX() + rad, s.minY() + rad, rad, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
  impl_->pathCurved = true;
}
void GraphicsContext::closePath() { cairo_close_path(impl_->cr); }
bool GraphicsContext::isPathEmpty() const {
  double x0, y0, x1, y1;
  cairo_path_extents(impl_->cr, &x0, &y0, &x1, &y1);
  return !cairo_has_current_point(impl_->cr) && x0 == x1 && y0 == y1;
}

void GraphicsContext::fillPath() {
  Color c = impl_->state().fill;
  if (impl_->drawKeptShape(c, false)) return;
  impl_->performWithPath([&](cairo_t* cr) {
    Source keep;
    setSource(cr, c, keep);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
  }, false);
}
void GraphicsContext::eoFillPath() {
  Color c = impl_->state().fill;
  impl_->performWithPath([&](cairo_t* cr) {
    Source keep;
    setSource(cr, c, keep);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  }, false);
}
void GraphicsContext::strokePath() {
  Color c = impl_->state().stroke;
  if (impl_->drawKeptShape(c, true)) return;
  impl_->performWithPath([&](cairo_t* cr) {
    Source keep;
    setSource(cr, c, keep);
    cairo_stroke(cr);
  }, true);
}
void GraphicsContext::fillRect(const Rect& r) {
  beginPath();
  addRect(r);
  fillPath();
}
void GraphicsContext::strokeRect(const Rect& r) {
  beginPath();
  addRect(r);
  strokePath();
}
void GraphicsContext::fillEllipseInRect(const Rect& r) {
  beginPath();
  addEllipseInRect(r);
  fillPath();
}
void GraphicsContext::strokeEllipseInRect(const Rect& r) {
  beginPath();
  addEllipseInRect(r);
  strokePath();
}
void GraphicsContext::clearRect(const Rect& r) {
  if (auto* mark = impl_->straightLayer()) {
    if (!mark->drawn) return;  // an empty layer has nothing to clear
    mark->broken = true;
  }
  cairo_t* cr = impl_->cr;
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_fill(cr);
  cairo_restore(cr);
}

void GraphicsContext::clip() {
  cairo_clip(impl_->cr);
  impl_->pathCurved = false;
}
void GraphicsContext::clipToRect(const Rect& r) {
  cairo_t* cr = impl_->cr;
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
  cairo_clip(cr);
  cairo_append_path(cr, path);
  cairo_path_destroy(path);
}
void GraphicsContext::clipToMask(const Rect& r, const Image& mask) {
  Mask m;
  m.image = mask.imageOrientation() == Image::Orientation::Up ? std::make_shared<Image>(mask) : mask.upright();
  m.rect = r;
  cairo_get_matrix(impl_->cr, &m.matrix);
  impl_->state().masks.push_back(std::move(m));
  clipToRect(r);
}
Rect GraphicsContext::clipBoundingBox() const {
  double x0, y0, x1, y1;
  cairo_clip_extents(impl_->cr, &x0, &y0, &x1, &y1);
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool GraphicsContext::liesOnWholePixels(const Rect& r) const { return detail::onWholePixels(impl_->cr, r, false); }

bool GraphicsContext::fillsWholePixels(const Rect& r) const {
  if (!impl_->state().drawsAsItStands()) return false;
  return detail::onWholePixels(impl_->cr, r, true);
}

namespace {
void addStops(cairo_pattern_t* p, const std::vector<Color>& colors, const std::vector<double>& locations) {
  for (size_t i = 0; i < colors.size(); ++i) {
    double at = i < locations.size() ? locations[i] : (colors.size() > 1 ? double(i) / (colors.size() - 1) : 0);
    const Color& c = colors[i];
    cairo_pattern_add_color_stop_rgba(p, at, c.red(), c.green(), c.blue(), c.alpha());
  }
}
}  // namespace

void GraphicsContext::drawLinearGradient(const std::vector<Color>& colors, const std::vector<double>& locations,
                                         Point start, Point end) {
  if (colors.empty()) return;
  impl_->perform([&](cairo_t* cr) {
    cairo_pattern_t* p = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    addStops(p, colors, locations);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
  });
}

void GraphicsContext::drawRadialGradient(const std::vector<Color>& colors, const std::vector<double>& locations,
                                         Point startCenter, double startRadius, Point endCenter, double endRadius) {
  if (colors.empty()) return;
  impl_->perform([&](cairo_t* cr) {
    cairo_pattern_t* p =
        cairo_pattern_create_radial(startCenter.x, startCenter.y, startRadius, endCenter.x, endCenter.y, endRadius);
    addStops(p, colors, locations);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
  });
}

void GraphicsContext::drawImage(const Image& image, const Rect& rect) {
  cairo_new_path(impl_->cr);
  impl_->perform([&](cairo_t* cr) { drawImageInto(cr, image, rect); }, &rect);
}

void GraphicsContext::drawBitmapOf(const GraphicsContext& source, const Rect& rect) {
  cairo_surface_t* s = source.impl_->surface;
  cairo_surface_flush(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  if (w == 0 || h == 0) return;
  // The surface's own device scale must not apply when it is a source: it is drawn by its pixels.
  double sx = 1, sy = 1;
  cairo_surface_get_device_scale(s, &sx, &sy);
  cairo_surface_set_device_scale(s, 1, 1);
  cairo_matrix_t upright;
  cairo_matrix_init_identity(&upright);
  cairo_new_path(impl_->cr);
  impl_->perform([&](cairo_t* cr) { drawSurfaceInto(cr, s, w, h, upright, rect); }, &rect);
  cairo_surface_set_device_scale(s, sx, sy);
}

void GraphicsContext::drawTiledImage(const Image& image, const Rect& rect) {
  cairo_new_path(impl_->cr);
  auto tile = image.isResizable() || image.imageOrientation() != Image::Orientation::Up ? image.upright()
                                                                                         : std::make_shared<Image>(image);
  impl_->perform([&](cairo_t* cr) {
    cairo_surface_t* s = detail::surfaceForImage(*tile);
    cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    cairo_matrix_t m;
    double k = tile->scale();
    cairo_matrix_init(&m, k, 0, 0, k, -rect.origin.x * k, -rect.origin.y * k);
    cairo_pattern_set_matrix(p, &m);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_surface_destroy(s);
  }, &rect);
}

void GraphicsContext::withNativeContext(const std::function<void(void*)>& draw) {
  cairo_new_path(impl_->cr);
  impl_->perform([&](cairo_t* cr) { draw(cr); });
}

}  // namespace platform
