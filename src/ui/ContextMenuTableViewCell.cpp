#include "ui/ContextMenuTableViewCell.h"

#include <algorithm>
#include <cmath>

#include "platform/kit/Gestures.h"

namespace kestroval {

using platform::GestureRecognizerState;
using platform::PanGestureRecognizer;
using platform::Rect;
using platform::View;

struct ContextMenuTableViewCell::PanDelegate : platform::GestureRecognizerDelegate {
  ContextMenuTableViewCell* owner = nullptr;
  // Only sideways drags belong to the row; up and down drags scroll the list.
  bool gestureRecognizerShouldBegin(platform::GestureRecognizer& g) override {
    if (!owner) return false;
    auto t = static_cast<PanGestureRecognizer&>(g).translationInView(owner);
    if (std::fabs(t.x) <= std::fabs(t.y)) return false;
    return owner->menuShown_ || (t.x < 0 && owner->menuView_);
  }
};

std::shared_ptr<ContextMenuTableViewCell> ContextMenuTableViewCell::create(platform::TableViewCellStyle style,
                                                                           const std::string& reuseIdentifier) {
  return View::make<ContextMenuTableViewCell>(style, reuseIdentifier);
}

ContextMenuTableViewCell::ContextMenuTableViewCell(platform::TableViewCellStyle style,
                                                   const std::string& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier) {
  actualContentView_ = View::create(contentView()->bounds());
  actualContentView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth |
                                          platform::Autoresizing::FlexibleHeight);
  contentView()->addSubview(actualContentView_);
  panDelegate_ = std::make_shared<PanDelegate>();
  panDelegate_->owner = this;
  pan_ = PanGestureRecognizer::create([this](platform::GestureRecognizer& g) {
    handlePan(static_cast<PanGestureRecognizer&>(g));
  });
  pan_->setDelegate(panDelegate_);
  pan_->setMaximumNumberOfTouches(1);
  addGestureRecognizer(pan_);
}

ContextMenuTableViewCell::~ContextMenuTableViewCell() {
  panDelegate_->owner = nullptr;
  pan_->removeAllActions();
}

void ContextMenuTableViewCell::setContextMenuView(std::shared_ptr<View> view) {
  if (menuView_ == view) return;
  if (menuView_) menuView_->removeFromSuperview();
  menuView_ = std::move(view);
  if (menuView_) {
    contentView()->insertSubviewBelowSubview(menuView_, actualContentView_);
    menuView_->setHidden(offset_ >= 0);
  }
}

std::shared_ptr<ContextMenuTableViewCellDelegate> ContextMenuTableViewCell::effectiveDelegate() {
  if (auto d = delegate()) return d;
  return std::dynamic_pointer_cast<ContextMenuTableViewCellDelegate>(shared_from_this());
}

double ContextMenuTableViewCell::menuWidth() const { return menuView_ ? menuView_->frame().size.width : 0; }

void ContextMenuTableViewCell::placeContent(double offset) {
  offset_ = offset;
  Rect frame = contentView()->bounds();
  frame.origin.x = offset;
  actualContentView_->setFrame(frame);
  if (menuView_ && offset < 0) menuView_->setHidden(false);
}

void ContextMenuTableViewCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  placeContent(offset_);
}

void ContextMenuTableViewCell::handlePan(PanGestureRecognizer& pan) {
  auto keep = shared_from_this();
  double tx = pan.translationInView(this).x;
  switch (pan.state()) {
    case GestureRecognizerState::Began: {
      panStartOffset_ = offset_;
      ++slideTurn_;
      if (!menuShown_ && tx < 0) {
        menuOpening_ = true;
        if (auto d = effectiveDelegate()) d->contextMenuCellWillShowMenu(*this);
      }
      [[fallthrough]];
    }
    case GestureRecognizerState::Changed:
      placeContent(std::clamp(panStartOffset_ + tx, -menuWidth(), 0.0));
      break;
    case GestureRecognizerState::Ended: {
      double speed = pan.velocityInView(this).x;
      bool wantsOpen = menuView_ && (offset_ < -menuWidth() * kOpenShare || speed < -kFlickSpeed) && speed <= kFlickSpeed;
      bool mayOpen = false;
      if (wantsOpen) {
        auto d = effectiveDelegate();
        mayOpen = !d || d->contextMenuCellShouldShowMenu(*this);
      }
      menuOpening_ = false;
      setMenuViewHiddenAnimatedCompletionHandler(!mayOpen, true);
      break;
    }
    case GestureRecognizerState::Cancelled:
    case GestureRecognizerState::Failed:
      menuOpening_ = false;
      setMenuViewHiddenAnimatedCompletionHandler(!menuShown_, true);
      break;
    default:
      break;
  }
}

void ContextMenuTableViewCell::setMenuViewHiddenAnimatedCompletionHandler(bool hidden, bool animated,
                                                                          std::function<void()> completion) {
  bool wasShownOrMoved = menuShown_ || offset_ < 0;
  double target = hidden ? 0 : -menuWidth();
  unsigned turn = ++slideTurn_;
  menuShown_ = !hidden;
  std::weak_ptr<View> weak = shared_from_this();
  auto done = [this, weak, hidden, turn, wasShownOrMoved, completion = std::move(completion)](bool) {
    auto self = weak.lock();
    if (!self) return;
    if (hidden && turn == slideTurn_) {
      if (menuView_) menuView_->setHidden(true);
      if (wasShownOrMoved) finishClosing();
    }
    if (completion) completion();
  };
  if (animated) {
    View::animateWithDurationDelayOptionsAnimationsCompletion(kSlideDuration, 0, platform::AnimationOptions::CurveEaseOut,
                                                              [&] { placeContent(target); }, done);
  } else {
    placeContent(target);
    done(true);
  }
}

void ContextMenuTableViewCell::finishClosing() {
  if (auto d = effectiveDelegate()) d->contextMenuCellDidHideMenu(*this);
}

void ContextMenuTableViewCell::prepareForReuse() {
  TableViewCell::prepareForReuse();
  if (menuShown_ || offset_ < 0) setMenuViewHiddenAnimatedCompletionHandler(true, false);
}

}  // namespace kestroval
