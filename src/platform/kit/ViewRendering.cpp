#include <algorithm>
#include <cmath>
#include <optional>
#include <memory>
#include <utility>
#include <vector>
#include <string>
#include <typeinfo>

#include "platform/foundation/Log.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Application.h"
#include "platform/kit/Screen.h"
#include "platform/kit/StatusBarContent.h"
#include "platform/kit/View.h"
#include "platform/kit/ViewController.h"
#include "platform/kit/Window.h"

namespace platform {

namespace {
void addShape(GraphicsContext& ctx, const Rect& r, double radius) {
  ctx.beginPath();
  if (radius > 0) ctx.addRoundedRect(r, radius);
  else ctx.addRect(r);
}

// How many views being drawn clip their subviews to a rounded shape. A layer under such a clip is
// clipped again when laid down, which softens the clip's edge once more: drawing straight there would
// change those pixels, so views under a shaped clip keep their layer.
thread_local int shapedClipsOpen = 0;

// Sets how many shaped clips are open while a subtree is drawn, and puts the count back afterwards.
class ShapedClipsScope {
 public:
  explicit ShapedClipsScope(int open) : saved_(shapedClipsOpen) { shapedClipsOpen = open; }
  ~ShapedClipsScope() { shapedClipsOpen = saved_; }
  ShapedClipsScope(const ShapedClipsScope&) = delete;
  ShapedClipsScope& operator=(const ShapedClipsScope&) = delete;

 private:
  int saved_;
};

// Bitmaps of views drawn as a whole (faded or shadowed) and of snapshots, kept between frames: a view
// moved, faded or snapshotted frame after frame gets the bitmap of the frame before, cleared, rather
// than a new one.
class KeptOffscreens {
 public:
  std::unique_ptr<GraphicsContext> take(Size size, double scale) {
    auto pixels = pixelSize(size, scale);
    for (auto it = spare_.begin(); it != spare_.end(); ++it) {
      if ((*it)->scale() != scale || pixelSize((*it)->size(), scale) != pixels) continue;
      auto context = std::move(*it);
      spare_.erase(it);
      context->resetBitmap(/*opaque=*/false);
      return context;
    }
    return GraphicsContext::createBitmap(size, scale);
  }
  void giveBack(std::unique_ptr<GraphicsContext> context) {
    if (spare_.size() >= kKept) spare_.erase(spare_.begin());
    spare_.push_back(std::move(context));
  }

 private:
  static constexpr size_t kKept = 8;
  static std::pair<long, long> pixelSize(Size size, double scale) {
    return {long(std::ceil(std::max(0.0, size.width) * scale - 1e-9)),
            long(std::ceil(std::max(0.0, size.height) * scale - 1e-9))};
  }
  std::vector<std::unique_ptr<GraphicsContext>> spare_;
};

thread_local KeptOffscreens keptOffscreens;
}  // namespace

Rect View::drawnExtent() const {
  Rect extent = bounds_;
  if (clips_) return extent;
  for (const auto& sub : subviews_) {
    if (sub->hidden_ || sub->alpha_ <= 0) continue;
    extent = extent.unionWith(sub->transformToSuperview().applyToRect(sub->drawnExtent()));
  }
  return extent;
}

std::shared_ptr<Image> View::snapshot(double scale) {
  if (scale <= 0) scale = Screen::mainScreen().scale();
  layoutIfNeeded();
  // A view snapshotted again at one size (frame after frame, row after row) draws into the bitmap of the
  // time before, cleared.
  auto ctx = keptOffscreens.take(bounds_.size, scale);
  renderInContext(*ctx);
  auto image = ctx->makeImage();
  keptOffscreens.giveBack(std::move(ctx));
  return image;
}

bool View::writeSnapshot(const std::filesystem::path& path, double scale) {
  auto image = snapshot(scale);
  return image && image->writePNG(path);
}

namespace {
// A screen presented over the whole window (a composer, a picker) lies under the status bar with a bar of
// its own: its preferred style decides the ink. Otherwise the application's style does.
StatusBarStyle statusBarStyleOver(const Window& window) {
  std::shared_ptr<ViewController> covering;
  auto root = window.rootViewController();
  for (auto shown = root ? root->presentedViewController() : nullptr; shown; shown = shown->presentedViewController()) {
    auto style = shown->modalPresentationStyle();
    bool whole = style == ModalPresentationStyle::FullScreen || style == ModalPresentationStyle::OverFullScreen ||
                 Screen::mainScreen().idiom() == UserInterfaceIdiom::Phone;
    if (whole) covering = shown;
  }
  return covering ? covering->preferredStatusBarStyle() : Application::sharedApplication().statusBarStyle();
}
}  // namespace

void View::renderInContext(GraphicsContext& context) {
  context.saveGState();
  context.translateCTM(-bounds_.origin.x, -bounds_.origin.y);
  renderTree(context, true);
  context.restoreGState();
  // A window at the top of the screen shows the status bar's content above all of its views.
  if (auto* window = dynamic_cast<Window*>(this); window && window->windowLevel() < WindowLevel::StatusBar) {
    auto& app = Application::sharedApplication();
    if (frame().origin == Point{0, 0} && app.systemMajorVersion() >= 7)
      drawStatusBarContent(context, app.statusBarFrame(), statusBarStyleOver(*window));
  }
}

void View::renderTree(GraphicsContext& ctx, bool isRoot) {
  if (!isRoot && (hidden_ || alpha_ <= 0)) return;
  ctx.saveGState();
  if (!isRoot) ctx.concatCTM(transformToSuperview());
  const Layer& look = layer_;
  double radius = std::min(look.cornerRadius(), std::min(bounds_.size.width, bounds_.size.height) / 2);
  bool needsGroup = alpha_ < 1.0 && !isRoot;
  bool shadow = look.shadowOpacity() > 0 && !clips_ && !look.shadowColor().isClear();
  // A view's background, drawing and border stay inside its bounds. Wholly outside what the target still
  // shows (a page of a paging view out of sight, a row scrolled past, a pull-to-refresh header above the
  // top) or only touching its edge, it draws nothing of its own; only subviews it lets out can show.
  const Rect shown = bounds_.intersection(ctx.clipBoundingBox());
  const bool ownOutOfSight = !isRoot && !shadow && shown.isEmpty();
  if (ownOutOfSight && (clips_ || subviews_.empty())) {
    ctx.restoreGState();
    return;
  }

  if (needsGroup || shadow) {
    // Group opacity and shadows work on the view drawn as a whole, children outside its bounds included.
    double scale = ctx.scale() * std::max(std::hypot(ctx.getCTM().a, ctx.getCTM().b), 1e-3);
    // Only what can reach the target: a faded container of a long unclipped list stays small.
    Rect extent = drawnExtent().intersection(ctx.clipBoundingBox());
    if (extent.isEmpty()) {
      ctx.restoreGState();
      return;
    }
    auto offscreen = keptOffscreens.take(extent.size, scale);
    offscreen->translateCTM(-extent.origin.x, -extent.origin.y);
    double savedAlpha = alpha_;
    alpha_ = 1;
    Color savedShadow = look.shadowColor();
    double savedOpacity = look.shadowOpacity();
    layer_.shadowOpacity_ = 0;
    {
      ShapedClipsScope fresh(0);  // a bitmap of its own has no clip of the target's
      renderTree(*offscreen, true);
    }
    layer_.shadowOpacity_ = savedOpacity;
    alpha_ = savedAlpha;
    BitmapPixels drawn = offscreen->pixels();
    ctx.saveGState();
    ctx.setAlpha(isRoot ? 1 : alpha_);
    if (shadow) {
      Color c = savedShadow.colorWithAlphaComponent(savedShadow.alpha() * look.shadowOpacity());
      // The shadow follows what the view draws (its alpha), which covers a path along its edges.
      ctx.setShadow(look.shadowOffset(), look.shadowRadius(), c);
    }
    ctx.drawBitmapOf(*offscreen, Rect(extent.origin, Size{drawn.width / scale, drawn.height / scale}));
    ctx.restoreGState();
    ctx.restoreGState();
    keptOffscreens.giveBack(std::move(offscreen));
    return;
  }

  if (ownOutOfSight) {
    auto subs = subviews_;
    for (auto& sub : subs) sub->renderTree(ctx, false);
    ctx.restoreGState();
    return;
  }
  if (!background_.isClear() && !backgroundHiddenBySubviews(ctx, shown)) {
    ctx.setFillColor(background_);
    double half = std::min(bounds_.size.width, bounds_.size.height) / 2;
    addShape(ctx, bounds_, std::max(radius, std::min(backgroundCornerRadius(), half)));
    ctx.fillPath();
  }
  const bool hasBorder = look.borderWidth() > 0 && !look.borderColor().isClear();
  // A picture view rounded by a clip of its own, with nothing over it, is the same pixels frame after
  // frame (a row's avatar): they are kept rather than clipped and laid down twice each time.
  if (clips_ && radius > 0 && shapedClipsOpen == 0 && subviews_.empty() && !hasBorder) {
    std::string content = keptDrawingKey();
    if (!content.empty()) {
      for (double shape : {bounds_.size.width, bounds_.size.height, radius})
        content.append(reinterpret_cast<const char*>(&shape), sizeof shape);
      bool kept = ctx.drawKept(content, bounds_, [&](GraphicsContext& fresh) {
        addShape(fresh, bounds_, radius);
        fresh.clip();
        drawOwnContent(fresh, true);
      });
      if (kept) {
        needsDisplay_ = false;
        ctx.restoreGState();
        return;
      }
    }
  }
  if (clips_) {
    addShape(ctx, bounds_, radius);
    ctx.clip();
  }
  // A container's class draws nothing of its own: no frame is set up for it. A turned or slanted clip of
  // the bounds is not a rectangle of whole pixels either.
  if (!drawsNothingOfItsOwn_) {
    AffineTransform ctm = ctx.getCTM();
    drawOwnContent(ctx, (clips_ && radius > 0) || shapedClipsOpen > 0 || ctm.b != 0 || ctm.c != 0);
  }
  needsDisplay_ = false;
  auto subs = subviews_;
  {
    ShapedClipsScope scope(shapedClipsOpen + (clips_ && radius > 0 ? 1 : 0));
    for (auto& sub : subs) sub->renderTree(ctx, false);
  }
  if (hasBorder) {
    double w = look.borderWidth();
    ctx.setStrokeColor(look.borderColor());
    ctx.setLineWidth(w);
    Rect inner = bounds_.insetBy(w / 2, w / 2);
    addShape(ctx, inner, std::max(0.0, radius - w / 2));
    ctx.strokePath();
  }
  ctx.restoreGState();
}

namespace {
// How far down a clear view is looked through for a subview that fills it (a row's content view over its
// own background view).
constexpr int kCoverDepth = 2;
}  // namespace

std::optional<Rect> View::opaqueCover(int depth) const {
  const Layer& look = layer_;
  const bool shadow = look.shadowOpacity() > 0 && !clips_ && !look.shadowColor().isClear();
  if (hidden_ || alpha_ < 1 || !transform_.isIdentity() || shadow || look.cornerRadius() > 0 || backgroundCornerRadius() > 0)
    return std::nullopt;
  const Rect frame = transformToSuperview().applyToRect(bounds_);
  if (!background_.isPattern() && background_.alpha() >= 1) return frame;
  if (depth == 0) return std::nullopt;
  for (const auto& sub : subviews_) {
    auto cover = sub->opaqueCover(depth - 1);
    if (cover && cover->containsRect(bounds_)) return frame;
  }
  return std::nullopt;
}

bool View::backgroundHiddenBySubviews(const GraphicsContext& ctx, const Rect& shown) const {
  if (subviews_.empty() || shown.isEmpty()) return false;
  // Covers across the whole shown width, stacked from its top to its bottom with no gap between them.
  std::vector<Rect> rows;
  for (const auto& sub : subviews_) {
    auto cover = sub->opaqueCover(kCoverDepth);
    if (!cover) continue;
    Rect part = cover->intersection(shown);
    if (!part.isEmpty() && part.minX() <= shown.minX() && part.maxX() >= shown.maxX()) rows.push_back(part);
  }
  std::sort(rows.begin(), rows.end(), [](const Rect& a, const Rect& b) { return a.minY() < b.minY(); });
  double reached = shown.minY();
  for (const auto& row : rows) {
    if (row.minY() > reached) return false;
    reached = std::max(reached, row.maxY());
  }
  if (reached < shown.maxY()) return false;
  // A cover's edge between pixels lets part of each pixel there through.
  for (const auto& row : rows)
    if (!ctx.liesOnWholePixels(row)) return false;
  return ctx.fillsWholePixels(shown);
}

// The view's own drawing stands for a layer of its bounds: clearing in it never reaches the pixels below.
// Drawing that only covers goes straight onto the target, which gives the same pixels, unless a shaped
// clip would soften its edges once more when a layer is laid down.
void View::drawOwnContent(GraphicsContext& ctx, bool underShapedClip) {
  ctx.saveGState();
  ctx.clipToRect(bounds_);
  if (underShapedClip || foundToNeedOwnLayer_ || drawsInOwnLayer()) {
    ctx.beginTransparencyLayer();
    drawLayerContents(ctx);
    ctx.endTransparencyLayer();
  } else {
    ctx.beginStraightLayer();
    drawLayerContents(ctx);
    if (!ctx.endStraightLayer()) {
      foundToNeedOwnLayer_ = true;
      KT_LOG(std::string("a view cleared or blended what it drew without drawing in its own layer: ") +
             typeid(*this).name());
    }
  }
  ctx.restoreGState();
}

}  // namespace platform
