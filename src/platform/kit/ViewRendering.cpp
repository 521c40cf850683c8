#include <cmath>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Application.h"
#include "platform/kit/Screen.h"
#include "platform/kit/StatusBarContent.h"
#include "platform/kit/View.h"
#include "platform/kit/Window.h"

namespace platform {

namespace {
void addShape(GraphicsContext& ctx, const Rect& r, double radius) {
  ctx.beginPath();
  if (radius > 0) ctx.addRoundedRect(r, radius);
  else ctx.addRect(r);
}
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
  auto ctx = GraphicsContext::createBitmap(bounds_.size, scale);
  renderInContext(*ctx);
  return ctx->makeImage();
}

bool View::writeSnapshot(const std::filesystem::path& path, double scale) {
  auto image = snapshot(scale);
  return image && image->writePNG(path);
}

void View::renderInContext(GraphicsContext& context) {
  context.saveGState();
  context.translateCTM(-bounds_.origin.x, -bounds_.origin.y);
  renderTree(context, true);
  context.restoreGState();
  // A window at the top of the screen shows the status bar's content above all of its views.
  if (auto* window = dynamic_cast<Window*>(this); window && window->windowLevel() < WindowLevel::StatusBar) {
    auto& app = Application::sharedApplication();
    if (frame().origin == Point{0, 0} && app.systemMajorVersion() >= 7)
      drawStatusBarContent(context, app.statusBarFrame(), app.statusBarStyle());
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

  if (needsGroup || shadow) {
    // Group opacity and shadows work on the view drawn as a whole, children outside its bounds included.
    double scale = ctx.scale() * std::max(std::hypot(ctx.getCTM().a, ctx.getCTM().b), 1e-3);
    // Only what can reach the target: a faded container of a long unclipped list stays small.
    Rect extent = drawnExtent().intersection(ctx.clipBoundingBox());
    if (extent.isEmpty()) {
      ctx.restoreGState();
      return;
    }
    auto offscreen = GraphicsContext::createBitmap(extent.size, scale);
    offscreen->translateCTM(-extent.origin.x, -extent.origin.y);
    double savedAlpha = alpha_;
    alpha_ = 1;
    Color savedShadow = look.shadowColor();
    double savedOpacity = look.shadowOpacity();
    layer_.shadowOpacity_ = 0;
    renderTree(*offscreen, true);
    layer_.shadowOpacity_ = savedOpacity;
    alpha_ = savedAlpha;
    auto image = offscreen->makeImage();
    ctx.saveGState();
    ctx.setAlpha(isRoot ? 1 : alpha_);
    if (shadow) {
      Color c = savedShadow.colorWithAlphaComponent(savedShadow.alpha() * look.shadowOpacity());
      // The shadow follows what the view draws (its alpha), which covers a path along its edges.
      ctx.setShadow(look.shadowOffset(), look.shadowRadius(), c);
    }
    ctx.drawImage(*image, Rect(extent.origin, image->size()));
    ctx.restoreGState();
    ctx.restoreGState();
    return;
  }

  if (!background_.isClear()) {
    ctx.setFillColor(background_);
    double half = std::min(bounds_.size.width, bounds_.size.height) / 2;
    addShape(ctx, bounds_, std::max(radius, std::min(backgroundCornerRadius(), half)));
    ctx.fillPath();
  }
  if (clips_) {
    addShape(ctx, bounds_, radius);
    ctx.clip();
  }
  // The view's own drawing is a layer of its bounds: clearing in it never reaches the pixels below.
  ctx.saveGState();
  ctx.clipToRect(bounds_);
  ctx.beginTransparencyLayer();
  drawLayerContents(ctx);
  ctx.endTransparencyLayer();
  ctx.restoreGState();
  needsDisplay_ = false;
  auto subs = subviews_;
  for (auto& sub : subs) sub->renderTree(ctx, false);
  if (look.borderWidth() > 0 && !look.borderColor().isClear()) {
    double w = look.borderWidth();
    ctx.setStrokeColor(look.borderColor());
    ctx.setLineWidth(w);
    Rect inner = bounds_.insetBy(w / 2, w / 2);
    addShape(ctx, inner, std::max(0.0, radius - w / 2));
    ctx.strokePath();
  }
  ctx.restoreGState();
}

}  // namespace platform
