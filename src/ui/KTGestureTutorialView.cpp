#include "ui/KTGestureTutorialView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "platform/kit/Animation.h"
#include "platform/kit/Application.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/Window.h"

namespace kestroval {

using platform::Color;
using platform::KeyframeAnimation;
using platform::Point;
using platform::Rect;
using platform::View;

namespace {

// A drop (or rise) of a position that swings past the end `bounces` times when it overshoots, settling
// on the end; without overshoot it eases straight in.
std::shared_ptr<KeyframeAnimation> positionBounce(Point from, Point to, double duration, int bounces, bool overshoot) {
  constexpr int steps = 24;
  auto animation = KeyframeAnimation::animationWithKeyPath("position");
  animation->duration = duration;
  for (int i = 0; i <= steps; ++i) {
    double t = double(i) / steps;
    double left = overshoot ? std::cos(t * M_PI * (bounces + 0.5)) * std::exp(-5.0 * t) : (1 - t) * (1 - t);
    if (i == steps) left = 0;
    animation->values.push_back(Point(to.x + (from.x - to.x) * left, to.y + (from.y - to.y) * left));
    animation->keyTimes.push_back(t);
  }
  return animation;
}

constexpr double kCloseSide = 40;
constexpr double kLargestTextSize = 20;
constexpr double kSmallestTextSize = 12;
// The text's label ends at the band's bottom edge: the text keeps this much air above and below.
constexpr double kTextMargin = 6;

// The largest size, up to 20 points, at which the text, on at most the label's lines, keeps its margin
// inside the label: a text that would wrap at 20 points takes one line a little smaller rather than a
// second line that runs to the band's edge.
void fitTextIntoBand(platform::Label& label) {
  const platform::Font base = platform::Font::fontWithName("HelveticaNeue-Light", kLargestTextSize);
  const double width = label.bounds().size.width;
  const double room = label.bounds().size.height - 2 * kTextMargin;
  platform::Font font = base;
  for (double size = kLargestTextSize; size >= kSmallestTextSize; size -= 0.5) {
    font = base.fontWithSize(size);
    platform::TextStyle style;
    style.font = font;
    style.alignment = platform::TextAlignment::Center;
    platform::TextLayout layout(label.text(), style, width, 0);
    if (layout.lineCount() <= label.numberOfLines() && layout.size().height <= room) break;
  }
  label.setFont(font);
}

std::shared_ptr<platform::Window> keyWindow() { return platform::Application::sharedApplication().keyWindow(); }

double eased(platform::TimingFunction timing, double x) {
  switch (timing) {
    case platform::TimingFunction::EaseIn: return x * x;
    case platform::TimingFunction::EaseOut: return 1 - (1 - x) * (1 - x);
    case platform::TimingFunction::EaseInEaseOut:
    case platform::TimingFunction::Default: return x * x * (3 - 2 * x);
    case platform::TimingFunction::Linear: break;
  }
  return x;
}

double mix(double a, double b, double t) { return a + (b - a) * t; }
Point mix(Point a, Point b, double t) { return Point(mix(a.x, b.x, t), mix(a.y, b.y, t)); }

// Where a keyframe animation stands at a fraction of its cycle: between the two key times around it,
// along that step's timing.
template <class Value>
Value keyframeValueAt(const KeyframeAnimation& animation, double fraction, Value fallback) {
  const auto& values = animation.values;
  const auto& times = animation.keyTimes;
  if (values.empty() || times.size() != values.size()) return fallback;
  auto valueAt = [&](size_t i) {
    const Value* v = std::get_if<Value>(&values[i]);
    return v ? *v : fallback;
  };
  if (fraction <= times.front()) return valueAt(0);
  for (size_t i = 0; i + 1 < values.size(); ++i) {
    if (fraction > times[i + 1]) continue;
    const double span = times[i + 1] - times[i];
    const double local = span > 0 ? (fraction - times[i]) / span : 1;
    const auto& timings = animation.timingFunctions;
    const double t = eased(timings.empty() ? platform::TimingFunction::Linear : timings[std::min(i, timings.size() - 1)], local);
    return mix(valueAt(i), valueAt(i + 1), t);
  }
  return valueAt(values.size() - 1);
}

}  // namespace

std::shared_ptr<KTGestureTutorialView> KTGestureTutorialView::create(Rect frame) {
  auto view = make<KTGestureTutorialView>(frame);
  view->build();
  return view;
}

KTGestureTutorialView::KTGestureTutorialView(const Rect& frame) : View(frame) {}

KTGestureTutorialView::~KTGestureTutorialView() {
  if (fingerFrames_) fingerFrames_->invalidate();
}

void KTGestureTutorialView::build() {
  double W = bounds().size.width;
  double S = platform::Application::sharedApplication().statusBarFrame().size.height;
  auto font = platform::Font::fontWithName("HelveticaNeue-Light", kLargestTextSize);
  auto header = [&](const char* pattern, std::shared_ptr<platform::Label>& label) {
    auto v = View::create(Rect(0, -10, W, S + 56));
    if (auto image = platform::Image::imageNamed(pattern)) v->setBackgroundColor(Color::colorWithPatternImage(image));
    // Below the status bar, and inset on both sides by the close button's width, so that a centred text
    // never runs under the button or the clock; a long text takes a second line rather than being cut.
    label = platform::Label::create(Rect(kCloseSide, 10 + S, std::max(0.0, W - 2 * kCloseSide), 46));
    label->setBackgroundColor(Color::clearColor());
    label->setNumberOfLines(2);
    label->setFont(font);
    label->setTextAlignment(platform::TextAlignment::Center);
    v->addSubview(label);
    return v;
  };
  tutorialHeaderView_ = header("gesture-tutorial-header-bgd", tutorialLabel_);
  tutorialLabel_->setTextColor(Color::whiteColor());
  successHeaderView_ = header("gesture-tutorial-success-header-bgd", successLabel_);
  successLabel_->setTextColor(Color::fromRGB255(239, 255, 246));
  successLabel_->layer().setShadowColor(Color::fromRGB255(51, 182, 107, 0.4));
  successLabel_->layer().setShadowOffset(platform::Size(0, 1));
  successLabel_->layer().setShadowOpacity(1);

  closeButton_ = platform::Button::create(Rect(W - kCloseSide, 0, kCloseSide, kCloseSide));
  closeButton_->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin |
                                    platform::Autoresizing::FlexibleBottomMargin);
  if (auto image = platform::Image::imageNamed("tutorial-tooltip-close")) {
    auto icon = platform::ImageView::createWithImage(image);
    icon->setCenter(Point(20, 30));
    closeButton_->addSubview(icon);
  }
  std::weak_ptr<KTGestureTutorialView> weak = std::static_pointer_cast<KTGestureTutorialView>(shared_from_this());
  closeButton_->addTargetActionForControlEvents(
      [weak](platform::Control&) {
        if (auto self = weak.lock()) self->hide();
      },
      platform::ControlEvents::TouchDown);
  tutorialHeaderView_->addSubview(closeButton_);

  touchView_ = platform::ImageView::createWithImage(platform::Image::imageNamed("tutorial-finger-indicator"));
  addSubview(tutorialHeaderView_);
  addSubview(touchView_);
  tutorialHeaderView_->setAlpha(0);
  touchView_->setAlpha(0);
}

void KTGestureTutorialView::setTutorialText(const std::string& text) {
  tutorialLabel_->setText(text);
  fitTextIntoBand(*tutorialLabel_);
}

void KTGestureTutorialView::setSuccessText(const std::string& text) {
  successLabel_->setText(text);
  fitTextIntoBand(*successLabel_);
}

void KTGestureTutorialView::setGesturePathValues(std::vector<Point> points) {
  gesturePathValues_ = std::move(points);
  bool running = pathAnimation_ != nullptr;
  updatePathAnimation();
  if (running) {
    removeFingerAnimations();
    beginPathAnimation();
  }
}

void KTGestureTutorialView::updatePathAnimation() {
  pathAnimation_ = KeyframeAnimation::animationWithKeyPath("position");
  size_t n = gesturePathValues_.size();
  for (size_t i = 0; i < n; ++i) {
    pathAnimation_->values.push_back(gesturePathValues_[i]);
    pathAnimation_->keyTimes.push_back(n > 1 ? double(i) / double(n - 1) : 0);
  }
  pathAnimation_->timingFunctions = {platform::TimingFunction::EaseIn};
}

void KTGestureTutorialView::beginPathAnimation() {
  if (!pathAnimation_) updatePathAnimation();
  auto cycle = [this](std::shared_ptr<KeyframeAnimation> a) {
    a->duration = gestureAnimationDuration_;
    a->repeatCount = platform::Animation::kRepeatForever;
    a->removedOnCompletion = false;
    return a;
  };
  // The finger starts where each cycle starts.
  if (!gesturePathValues_.empty()) touchView_->setCenter(gesturePathValues_.front());
  auto& layer = touchView_->layer();
  layer.addAnimation(cycle(pathAnimation_), kPathKey);
  const std::vector<double> times = {0, 0.25, 0.625, 1};
  auto fade = KeyframeAnimation::animationWithKeyPath("opacity");
  fade->values = {0.0, 1.0, 1.0, 0.0};
  fade->keyTimes = times;
  fade->timingFunctions = {platform::TimingFunction::Linear};
  layer.addAnimation(cycle(fade), kFadeKey);
  auto scale = KeyframeAnimation::animationWithKeyPath("transform.scale");
  scale->values = {1.5, 1.0, 1.0, 1.0};
  scale->keyTimes = times;
  scale->timingFunctions = {platform::TimingFunction::Linear};
  layer.addAnimation(cycle(scale), kTransformKey);
  playFingerCycle();
}

void KTGestureTutorialView::removeFingerAnimations() {
  stopFingerCycle();
  auto& layer = touchView_->layer();
  for (const char* key : {kPathKey, kFadeKey, kTransformKey}) layer.removeAnimationForKey(key);
}

void KTGestureTutorialView::playFingerCycle() {
  stopFingerCycle();
  fingerCycleStart_ = platform::Clock::currentTime();
  std::weak_ptr<KTGestureTutorialView> weak = std::static_pointer_cast<KTGestureTutorialView>(shared_from_this());
  fingerFrames_ = platform::Timer::scheduledTimerOn(platform::RunLoop::main(), kFingerFrameSeconds, true, [weak](platform::Timer&) {
    if (auto self = weak.lock()) self->showFingerAtCycleTime(platform::Clock::currentTime() - self->fingerCycleStart_);
  });
  showFingerAtCycleTime(0);
}

void KTGestureTutorialView::stopFingerCycle() {
  if (!fingerFrames_) return;
  fingerFrames_->invalidate();
  fingerFrames_.reset();
  touchView_->setTransform(platform::AffineTransform());
}

void KTGestureTutorialView::showFingerAtCycleTime(double seconds) {
  if (gestureAnimationDuration_ <= 0) return;
  const double fraction = std::fmod(std::max(0.0, seconds), gestureAnimationDuration_) / gestureAnimationDuration_;
  auto& layer = touchView_->layer();
  auto frameOf = [&](const char* key) { return std::dynamic_pointer_cast<KeyframeAnimation>(layer.animationForKey(key)); };
  if (auto path = frameOf(kPathKey)) touchView_->setCenter(keyframeValueAt(*path, fraction, touchView_->center()));
  if (auto fade = frameOf(kFadeKey)) touchView_->setAlpha(keyframeValueAt(*fade, fraction, 1.0));
  if (auto scale = frameOf(kTransformKey)) {
    const double s = keyframeValueAt(*scale, fraction, 1.0);
    touchView_->setTransform(platform::AffineTransform::makeScale(s, s));
  }
}

void KTGestureTutorialView::show(bool) {
  auto self = std::static_pointer_cast<KTGestureTutorialView>(shared_from_this());
  if (!superview()) {
    auto window = keyWindow();
    if (!window) return;
    previousWindowLevel_ = window->windowLevel();
    // The banner covers the status bar.
    window->setWindowLevel(platform::WindowLevel::StatusBar + 1);
    window->addSubview(self);
  }
  finished_ = false;
  Point place = tutorialHeaderView_->center();
  double h = tutorialHeaderView_->bounds().size.height;
  tutorialHeaderView_->layer().addAnimation(positionBounce(Point(place.x, place.y - h), place, 1.3, 2, true),
                                            kBounceKey);
  auto header = tutorialHeaderView_;
  std::weak_ptr<KTGestureTutorialView> weak = self;
  View::animateWithDuration(0.3, [header] { header->setAlpha(1); }, [weak](bool) {
    auto me = weak.lock();
    if (!me || me->finished_) return;
    if (auto d = me->delegate()) d->gestureTutorialViewDidShow(*me);
    auto finger = me->touchView_;
    View::animateWithDuration(0.3, [finger] { finger->setAlpha(1); });
    // After the fade's end state: the cycle's first frame is what shows.
    me->beginPathAnimation();
  });
}

void KTGestureTutorialView::hide() { hideSuccess(true, false); }

void KTGestureTutorialView::hideSuccess(bool animated, bool success) {
  auto self = std::static_pointer_cast<KTGestureTutorialView>(shared_from_this());
  if (!animated) {
    finish(true);
    return;
  }
  auto header = tutorialHeaderView_;
  auto finger = touchView_;
  std::weak_ptr<KTGestureTutorialView> weak = self;
  if (!success) {
    header->setAlpha(1);
    Point place = header->center();
    double h = header->bounds().size.height;
    Point up(place.x, place.y - h);
    header->layer().addAnimation(positionBounce(place, up, 0.4, 1, false), kBounceKey);
    header->setCenter(up);
    removeFingerAnimations();
    View::animateWithDuration(0.4, [finger] { finger->setAlpha(0); }, [weak](bool finished) {
      if (auto me = weak.lock()) me->finish(finished);
    });
    return;
  }
  removeFingerAnimations();
  View::animateWithDuration(0.4, [header, finger] {
    header->setAlpha(0);
    finger->setAlpha(0);
  });
  auto banner = successHeaderView_;
  banner->setAlpha(0);
  addSubview(banner);
  View::animateWithDuration(0.4, [banner] { banner->setAlpha(1); });
  Point place = banner->center();
  Point up(place.x, place.y - banner->bounds().size.height);
  auto slide = KeyframeAnimation::animationWithKeyPath("position");
  slide->duration = 1.4;
  slide->values = {place, place, place, up};
  slide->keyTimes = {0, 1.0 / 6, 5.0 / 6, 1};
  slide->timingFunctions = {platform::TimingFunction::Linear};
  slide->removedOnCompletion = true;
  banner->layer().addAnimation(slide, kSuccessKey);
  platform::dispatchMainAfter(1.4, [weak] {
    auto me = weak.lock();
    if (!me) return;
    me->successHeaderView_->removeFromSuperview();
    me->finish(true);
  });
}

void KTGestureTutorialView::finish(bool success) {
  if (finished_) return;
  finished_ = true;
  stopFingerCycle();
  auto self = std::static_pointer_cast<KTGestureTutorialView>(shared_from_this());
  if (auto window = this->window()) window->setWindowLevel(previousWindowLevel_);
  removeFromSuperview();
  if (auto d = delegate()) d->gestureTutorialViewDidHideWithSuccess(*self, success);
}

bool KTGestureTutorialView::pointInside(Point point, const platform::Event*) const {
  Rect header = tutorialHeaderView_->bounds();
  return point.x >= 0 && point.x <= header.size.width && point.y >= 0 && point.y <= header.size.height;
}

}  // namespace kestroval
