#include "platform/kit/Layer.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/kit/BlockAnimation.h"
#include "platform/kit/View.h"

namespace platform {

Layer::~Layer() {
  for (auto& [key, a] : animations_)
    if (a->timer_) a->timer_->invalidate();
}

void Layer::changed() { owner_.setNeedsDisplay(); }

void Layer::setCornerRadius(double r) {
  cornerRadius_ = std::max(0.0, r);
  changed();
}
void Layer::setBorderWidth(double w) {
  borderWidth_ = std::max(0.0, w);
  changed();
}
void Layer::setBorderColor(const Color& c) {
  borderColor_ = c;
  changed();
}
void Layer::setShadowColor(const Color& c) {
  shadowColor_ = c;
  changed();
}
void Layer::setShadowOpacity(double o) {
  shadowOpacity_ = std::clamp(o, 0.0, 1.0);
  changed();
}
void Layer::setShadowOffset(Size s) {
  shadowOffset_ = s;
  changed();
}
void Layer::setShadowRadius(double r) {
  shadowRadius_ = std::max(0.0, r);
  changed();
}
void Layer::setShadowPathRect(std::optional<Rect> r) {
  shadowPathRect_ = r;
  changed();
}
bool Layer::masksToBounds() const { return owner_.clipsToBounds(); }
void Layer::setMasksToBounds(bool m) { owner_.setClipsToBounds(m); }
AffineTransform Layer::affineTransform() const { return owner_.transform(); }
void Layer::setAffineTransform(const AffineTransform& t) { owner_.setTransform(t); }
double Layer::opacity() const { return owner_.alpha(); }
void Layer::setOpacity(double o) { owner_.setAlpha(o); }

void Layer::addAnimation(std::shared_ptr<Animation> animation, const std::string& key) {
  if (!animation) return;
  std::string k = key;
  if (k.empty()) k = "animation-" + std::to_string(reinterpret_cast<uintptr_t>(animation.get()));
  removeAnimationForKey(k);
  animations_[k] = animation;
  order_.push_back(k);
  double total = animation->totalDuration();
  if (std::isinf(total)) return;
  std::weak_ptr<View> weakView = owner_.weak_from_this();
  std::weak_ptr<Animation> weakAnimation = animation;
  animation->timer_ = Timer::scheduledTimerOn(RunLoop::main(), total, false, [weakView, weakAnimation, k](Timer&) {
    auto view = weakView.lock();
    auto a = weakAnimation.lock();
    if (!view || !a) return;
    Layer& layer = view->layer();
    a->timer_.reset();
    if (a->removedOnCompletion) {
      layer.animations_.erase(k);
      layer.order_.erase(std::remove(layer.order_.begin(), layer.order_.end(), k), layer.order_.end());
    }
    if (a->didStop) a->didStop(true);
  });
}

void Layer::removeAnimationForKey(const std::string& key) {
  auto it = animations_.find(key);
  if (it == animations_.end()) return;
  auto a = it->second;
  animations_.erase(it);
  order_.erase(std::remove(order_.begin(), order_.end(), key), order_.end());
  bool running = a->timer_ != nullptr || std::isinf(a->totalDuration());
  if (a->timer_) {
    a->timer_->invalidate();
    a->timer_.reset();
  }
  if (running && a->didStop) a->didStop(false);
}

void Layer::removeAllAnimations() {
  auto keys = order_;
  for (const auto& k : keys) removeAnimationForKey(k);
  auto blocks = blockAnimations_;
  blockAnimations_.clear();
  for (auto& w : blocks)
    if (auto b = w.lock()) b->finish(false);
}

std::shared_ptr<Animation> Layer::animationForKey(const std::string& key) const {
  auto it = animations_.find(key);
  return it == animations_.end() ? nullptr : it->second;
}

std::vector<std::string> Layer::animationKeys() const { return order_; }

void Layer::noteBlockAnimation(const std::shared_ptr<BlockAnimation>& animation) {
  blockAnimations_.erase(std::remove_if(blockAnimations_.begin(), blockAnimations_.end(),
                                        [](const auto& w) {
                                          auto b = w.lock();
                                          return !b || b->done;
                                        }),
                         blockAnimations_.end());
  for (const auto& w : blockAnimations_)
    if (w.lock() == animation) return;
  blockAnimations_.push_back(animation);
}

bool Layer::hasRunningBlockAnimation() const {
  return std::any_of(blockAnimations_.begin(), blockAnimations_.end(), [](const auto& w) {
    auto b = w.lock();
    return b && !b->done;
  });
}

}  // namespace platform
