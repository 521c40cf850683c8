#include "ui/OverlayView.h"

#include <cmath>
#include <random>

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Application.h"
#include "platform/kit/Gestures.h"
#include "platform/kit/Screen.h"

namespace kestroval {

using platform::AffineTransform;
using platform::Color;
using platform::Image;
using platform::ImageView;
using platform::Rect;
using platform::Size;
using platform::View;
namespace AnimationOptions = platform::AnimationOptions;

namespace {
std::function<int(int)>& randomSource() {
  static std::function<int(int)> source;
  return source;
}
int randomBelow(int n) {
  if (auto& s = randomSource()) return s(n);
  static std::mt19937 engine{std::random_device{}()};
  return std::uniform_int_distribution<int>(0, n - 1)(engine);
}
}  // namespace

void OverlayView::setRandomSourceForTesting(std::function<int(int)> source) { randomSource() = std::move(source); }

std::shared_ptr<OverlayView> OverlayView::create(const Rect& frame) { return View::make<OverlayView>(frame); }

OverlayView::OverlayView(const Rect& frame) : View(frame) {
  setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  setAutoresizesSubviews(true);
  auto token = platform::NotificationCenter::defaultCenter().addObserver(
      platform::kApplicationDidChangeStatusBarOrientationNotification, nullptr,
      [this](const platform::Notification&) { orientationDidChangeNotification(); });
  orientationObserver_ = token;
}

OverlayView::~OverlayView() = default;

void OverlayView::createContentContainterViewWithSize(Size size) {
  panel_ = View::create(Rect(frame().origin, size));
  panel_->setBackgroundColor(Color::clearColor());
  container_ = View::create(Rect(kContainerInset, kContainerInset, size.width - 2 * kContainerInset,
                                 size.height - 2 * kContainerInset));
  container_->layer().setCornerRadius(kCornerRadius);
  container_->setClipsToBounds(true);
  background_ = ImageView::create(container_->bounds());
  background_->setImage(Image::imageNamed("dialog-bgd.png"));
  background_->setContentMode(platform::ContentMode::ScaleToFill);
  background_->setClipsToBounds(true);
  container_->addSubview(background_);
  panel_->addSubview(container_);
  addSubview(panel_);
}

Rect OverlayView::centredPanelFrame() const {
  Size W = bounds().size, w = panel_ ? panel_->bounds().size : Size{};
  return Rect((W.width - w.width) / 2, (W.height - w.height) / 2, w.width, w.height);
}

Rect OverlayView::panelFrameShifted(double dx, double dy) const {
  Rect r = centredPanelFrame();
  r.origin.x += dx;
  r.origin.y += dy;
  return r;
}

void OverlayView::show() {
  if (!panel_) createContentContainterViewWithSize({0, 0});
  double w = panel_->bounds().size.width, h = panel_->bounds().size.height;
  double W = bounds().size.width, H = bounds().size.height;

  auto shadowImage = Image::imageNamed("overlay_border_shadow");
  borderShadow_ = ImageView::create(Rect(8, 9, w - 16, h - 15));
  if (shadowImage) borderShadow_->setImage(shadowImage->stretchableImageWithLeftCapWidthTopCapHeight(31, 32));
  panel_->insertSubviewAtIndex(borderShadow_, 0);

  auto closeImage = Image::imageNamed("dialog-close");
  Size c = closeImage ? closeImage->size() : Size{30, 30};
  closeButton_ = platform::Button::create(Rect(w - c.width, 0, c.width, c.height));
  closeButton_->setImageForState(closeImage, platform::ControlState::Normal);
  std::weak_ptr<View> weak = shared_from_this();
  closeButton_->addTargetActionForControlEvents(
      [weak](platform::Control&) {
        if (auto self = std::static_pointer_cast<OverlayView>(weak.lock())) self->hide();
      },
      platform::ControlEvents::TouchUpInside);
  panel_->addSubview(closeButton_);

  dim_ = View::create(frame());
  dim_->setBackgroundColor(Color::blackColor());
  dim_->setAlpha(0);
  dim_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  insertSubviewBelowSubview(dim_, panel_);
  // A tap on the dimmed screen around the panel closes it, as its x does.
  dim_->addGestureRecognizer(platform::TapGestureRecognizer::create([weak](platform::GestureRecognizer&) {
    if (auto self = std::static_pointer_cast<OverlayView>(weak.lock())) self->hide();
  }));
  auto dim = dim_;
  View::animateWithDurationDelayOptionsAnimationsCompletion(1.1 * animationDuration_, 0, 0,
                                                            [&] { dim->setAlpha(kDimAlpha); });

  Rect start = centredPanelFrame();
  switch (transitionEnter_) {
    case kTop: start.origin.y = -h; break;
    case kBottom: start.origin.y = H; break;
    case kRight: start.origin.x = W; break;
    case kLeft: start.origin.x = -w; break;
    case kFade: panel_->setAlpha(0); break;
    default: break;
  }
  panel_->setTransform(AffineTransform::identity());
  panel_->setFrame(start);
  if (transitionEnter_ == kTop) panel_->setTransform(AffineTransform::makeRotation(kEntryTurn));
  if (animationDuration_ <= 0) animationDuration_ = kDefaultDuration;
  runEntryStage(1);
}

void OverlayView::runEntryStage(int stage) {
  // Each stage's offset from the final place: over, back, settled.
  double first = 8, second = -3;
  double dx = 0, dy = 0;
  double amount = stage == 1 ? first : stage == 2 ? second : 0;
  switch (transitionEnter_) {
    case kTop: dy = amount; break;
    case kBottom: dy = -amount; break;
    case kRight: dx = -amount; break;
    case kLeft: dx = amount; break;
    default: break;
  }
  double duration = stage == 1 ? animationDuration_ : stage == 2 ? 0.14 : 0.07;
  unsigned options = stage == 1 ? unsigned(AnimationOptions::LayoutSubviews) : 0u;
  auto panel = panel_;
  Rect target = panelFrameShifted(dx, dy);
  std::weak_ptr<View> weak = shared_from_this();
  View::animateWithDurationDelayOptionsAnimationsCompletion(
      duration, 0, options,
      [&] {
        if (stage == 1) {
          panel->setTransform(AffineTransform::identity());
          if (transitionEnter_ == kFade) panel->setAlpha(1);
        }
        panel->setFrame(target);
      },
      [weak, stage](bool) {
        auto self = std::static_pointer_cast<OverlayView>(weak.lock());
        if (self && stage < 3) self->runEntryStage(stage + 1);
      });
}

void OverlayView::hide(bool animated) {
  auto keep = shared_from_this();
  if (!animated || !panel_) {
    removeFromSuperview();
    return;
  }
  double w = panel_->bounds().size.width, h = panel_->bounds().size.height;
  double W = bounds().size.width, H = bounds().size.height;
  Rect target = centredPanelFrame();
  switch (transitionExit_) {
    case 0: target.origin.y = H + 40; break;
    case 1: target.origin.y = -h - 40; break;
    case 2: target.origin.x = W; break;
    case 3: target.origin.x = -w; break;
    default: panel_->setAlpha(0); break;
  }
  double turn = 0;
  if (transitionExit_ == 0) {
    double degrees = 5 + randomBelow(30);
    turn = degrees * M_PI / 180 * (randomBelow(2) % 2 == 0 ? 1 : -1);
  }
  auto panel = panel_, dim = dim_;
  int exit = transitionExit_;
  std::weak_ptr<View> weak = shared_from_this();
  View::animateWithDurationDelayOptionsAnimationsCompletion(
      1.5 * animationDuration_, 0, AnimationOptions::LayoutSubviews,
      [&] {
        panel->setTransform(AffineTransform::identity());
        panel->setFrame(target);
        if (turn != 0) panel->setTransform(AffineTransform::makeRotation(turn));
        if (exit != 0 && exit != 1 && exit != 2 && exit != 3) panel->setAlpha(0);
        if (dim) dim->setAlpha(0);
      },
      [weak](bool) {
        if (auto self = weak.lock()) self->removeFromSuperview();
      });
}

void OverlayView::orientationDidChangeNotification() {
  if (!panel_) return;
  Rect screen = platform::Screen::mainScreen().bounds();
  bool landscape = platform::isLandscape(platform::Application::sharedApplication().statusBarOrientation());
  panel_->setCenter(landscape ? platform::Point(screen.size.height / 2, screen.size.width / 2)
                              : platform::Point(screen.size.width / 2, screen.size.height / 2));
}

}  // namespace kestroval
