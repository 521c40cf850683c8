#include "platform/kit/NavigationBar.h"

#include <algorithm>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/BarItemViews.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/Screen.h"

namespace platform {

namespace {
// The back button's arrow: a chevron as tall as the bar's text, drawn in the bar's tint.
std::shared_ptr<Image> backChevron(const Color& tint) {
  auto ctx = GraphicsContext::createBitmap({13, 21}, Screen::mainScreen().scale());
  ctx->setStrokeColor(tint);
  ctx->setLineWidth(3);
  ctx->setLineCap(LineCap::Round);
  ctx->setLineJoin(LineJoin::Round);
  ctx->beginPath();
  ctx->moveToPoint({11, 2});
  ctx->addLineToPoint({2.5, 10.5});
  ctx->addLineToPoint({11, 19});
  ctx->strokePath();
  return ctx->makeImage();
}
}  // namespace

namespace {
constexpr double kNavigationBarMargin = 8;
constexpr double kNavigationBarSpacing = 8;
}  // namespace

NavigationBar::Appearance& NavigationBar::appearance() {
  static Appearance shared;
  return shared;
}

std::shared_ptr<NavigationBar> NavigationBar::create(Rect frame) { return View::make<NavigationBar>(frame); }

NavigationBar::NavigationBar(const Rect& frame) : View(frame) {
  const auto& a = appearance();
  background_ = a.backgroundImage;
  if (a.shadowImage) setShadowImage(*a.shadowImage);
  barTint_ = a.barTintColor;
  if (a.titleColor) titleColor_ = *a.titleColor;
  if (a.titleFont) titleFont_ = *a.titleFont;
  setAutoresizingMask(Autoresizing::FlexibleWidth);
}

void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool) {
  items_ = std::move(items);
  itemsChanged();
}

std::shared_ptr<NavigationItem> NavigationBar::topItem() const { return items_.empty() ? nullptr : items_.back(); }

std::shared_ptr<NavigationItem> NavigationBar::backItem() const {
  return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
}

void NavigationBar::pushNavigationItem(std::shared_ptr<NavigationItem> item, bool) {
  if (!item) return;
  auto d = delegate();
  if (d && !d->navigationBarShouldPushItem(*this, *item)) return;
  items_.push_back(item);
  itemsChanged();
  if (d) d->navigationBarDidPushItem(*this, *item);
}

std::shared_ptr<NavigationItem> NavigationBar::popNavigationItem(bool) {
  auto item = topItem();
  if (!item) return nullptr;
  auto d = delegate();
  if (d && !d->navigationBarShouldPopItem(*this, *item)) return nullptr;
  items_.pop_back();
  itemsChanged();
  if (d) d->navigationBarDidPopItem(*this, *item);
  return item;
}

void NavigationBar::itemsChanged() {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (i + 1 == items_.size() || i + 2 == items_.size()) {
      std::weak_ptr<View> weak = weak_from_this();
      items_[i]->setChangeHandler([weak] {
        if (auto bar = std::static_pointer_cast<NavigationBar>(weak.lock())) bar->itemsChanged();
      });
    } else {
      items_[i]->setChangeHandler({});
    }
  }
  needsRebuild_ = true;
  setNeedsLayout();
  setNeedsDisplay();
}

void NavigationBar::setBarStyle(BarStyle style) {
  barStyle_ = style;
  if (titleLabel_) titleLabel_->setTextColor(titleColor());
  setNeedsDisplay();
}

Color NavigationBar::titleColor() const {
  if (titleColor_) return *titleColor_;
  return barStyle_ == BarStyle::Default ? Color::blackColor() : Color::whiteColor();
}

void NavigationBar::setBarTintColor(std::optional<Color> color) {
  barTint_ = color;
  setNeedsDisplay();
}

std::shared_ptr<const Image> NavigationBar::backgroundImageForBarMetrics(BarMetrics metrics) const {
  return metrics == BarMetrics::Compact ? compactBackground_ : background_;
}

void NavigationBar::setBackgroundImageForBarMetrics(std::shared_ptr<const Image> image, BarMetrics metrics) {
  (metrics == BarMetrics::Compact ? compactBackground_ : background_) = std::move(image);
  setNeedsDisplay();
}

void NavigationBar::setShadowImage(std::shared_ptr<const Image> image) {
  // An empty image (or none) takes the hairline away.
  hasShadow_ = image && image->size().width > 0 && image->size().height > 0;
  shadowImage_ = hasShadow_ ? std::move(image) : nullptr;
  setNeedsDisplay();
}

void NavigationBar::setTitleColor(const Color& color) {
  titleColor_ = color;
  itemsChanged();
}

void NavigationBar::setTitleFont(const Font& font) {
  titleFont_ = font;
  itemsChanged();
}

std::shared_ptr<View> NavigationBar::titleViewShown() const { return titleView_; }

std::shared_ptr<View> NavigationBar::viewForItem(const BarButtonItem& item) const {
  for (const auto* side : {&left_, &right_})
    for (const auto& [i, v] : *side)
      if (i.get() == &item) return v;
  return nullptr;
}

std::string NavigationBar::backButtonTitle() const {
  auto back = backItem();
  if (!back) return "";
  if (auto b = back->backBarButtonItem(); b && !b->title().empty()) return b->title();
  if (!back->title().empty()) return back->title();
  return "Back";
}

void NavigationBar::sendBackAction() {
  if (backAction_) {
    auto action = backAction_;
    action();
  } else {
    popNavigationItem(true);
  }
}

Size NavigationBar::sizeThatFits(Size size) const { return {size.width, kHeight}; }

void NavigationBar::rebuild() {
  for (auto& [item, view] : left_) view->removeFromSuperview();
  for (auto& [item, view] : right_) view->removeFromSuperview();
  left_.clear();
  right_.clear();
  if (backButton_) backButton_->removeFromSuperview();
  backButton_.reset();
  if (titleView_) titleView_->removeFromSuperview();
  titleView_.reset();
  if (titleLabel_) titleLabel_->removeFromSuperview();
  titleLabel_.reset();

  auto top = topItem();
  if (!top) return;
  Color tint = tintColor();
  bool showBack = backItem() && !top->hidesBackButton() &&
                  (top->leftBarButtonItems().empty() || top->leftItemsSupplementBackButton());
  if (showBack) {
    auto button = Button::buttonWithType(ButtonType::System);
    std::string title = backButtonTitle();
    button->setImageForState(backChevron(tint), ControlState::Normal);
    button->setTitleForState(title, ControlState::Normal);
    button->setTitleColorForState(tint, ControlState::Normal);
    button->setTitleEdgeInsets({0, 6, 0, -6});
    button->setContentEdgeInsets({0, 0, 0, 6});
    button->titleLabel()->setFont(Font::systemFontOfSize(17));
    button->setAccessibilityLabel(title);
    button->sizeToFit();
    std::weak_ptr<View> weak = weak_from_this();
    button->addTargetActionForControlEvents(
        [weak](Control&) {
          if (auto bar = std::static_pointer_cast<NavigationBar>(weak.lock())) bar->sendBackAction();
        },
        ControlEvents::TouchUpInside);
    backButton_ = button;
    addSubview(button);
  }
  if (!top->hidesBackButton() || !backItem())
    for (const auto& item : top->leftBarButtonItems()) left_.emplace_back(item, makeBarItemView(item, tint));
  for (const auto& item : top->rightBarButtonItems()) right_.emplace_back(item, makeBarItemView(item, tint));
  for (auto& [item, view] : left_) addSubview(view);
  for (auto& [item, view] : right_) addSubview(view);
  if (auto tv = top->titleView()) {
    titleView_ = tv;
    addSubview(tv);
  } else {
    titleLabel_ = Label::create();
    titleLabel_->setFont(titleFont_);
    titleLabel_->setTextColor(titleColor());
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setText(top->title());
    addSubview(titleLabel_);
  }
}

void NavigationBar::layoutSubviews() {
  View::layoutSubviews();
  if (needsRebuild_) {
    needsRebuild_ = false;
    rebuild();
  }
  double w = bounds().size.width, h = std::min(bounds().size.height, kHeight);
  // Items line up by their alignment rectangles: the frame reaches past the margin by the item's insets.
  auto centreY = [h](View& v) {
    Rect f = v.frame();
    EdgeInsets in = v.alignmentRectInsets();
    f.origin.y = std::floor((h - (f.size.height - in.top - in.bottom)) / 2) - in.top;
    v.setFrame(f);
  };
  double leftEdge = kNavigationBarMargin;
  auto placeLeft = [&](View& v) {
    Rect f = v.frame();
    EdgeInsets in = v.alignmentRectInsets();
    f.origin.x = leftEdge - in.left;
    v.setFrame(f);
    centreY(v);
    leftEdge = f.maxX() - in.right + kNavigationBarSpacing;
  };
  if (backButton_) placeLeft(*backButton_);
  for (auto& [item, view] : left_) placeLeft(*view);
  double rightEdge = w - kNavigationBarMargin;
  for (auto& [item, view] : right_) {
    Rect f = view->frame();
    EdgeInsets in = view->alignmentRectInsets();
    f.origin.x = rightEdge + in.right - f.size.width;
    view->setFrame(f);
    centreY(*view);
    rightEdge = f.origin.x + in.left - kNavigationBarSpacing;
  }
  double room = std::max(0.0, rightEdge - leftEdge);
  if (titleView_) {
    Rect f = titleView_->frame();
    // A title view wider than the room between the items is narrowed to it: a label ends in an ellipsis
    // instead of running under the buttons.
    f.size.width = std::min(f.size.width, room);
    double x = std::floor((w - f.size.width) / 2);
    x = std::clamp(x, leftEdge, std::max(leftEdge, rightEdge - f.size.width));
    f.origin.x = x;
    titleView_->setFrame(f);
    centreY(*titleView_);
  } else if (titleLabel_) {
    Size s = titleLabel_->sizeThatFits({room, h});
    double tw = std::min(s.width, room);
    double x = std::floor((w - tw) / 2);
    x = std::clamp(x, leftEdge, std::max(leftEdge, rightEdge - tw));
    titleLabel_->setFrame(Rect(x, std::floor((h - s.height) / 2), tw, s.height));
  }
}

void NavigationBar::drawBackgroundInRect(GraphicsContext& context, const Rect& rect) const {
  if (background_) {
    context.drawImage(*background_, rect);
    return;
  }
  Color fill = barTint_ ? *barTint_
                        : (barStyle_ == BarStyle::Default ? Color::colorWithWhite(0.97, translucent_ ? 0.94 : 1)
                                                          : Color::colorWithWhite(0.1, translucent_ ? 0.9 : 1));
  context.setFillColor(fill);
  context.fillRect(rect);
}

void NavigationBar::drawRect(GraphicsContext& context, const Rect&) {
  Rect b = bounds();
  drawBackgroundInRect(context, b);
  if (hasShadow_) {
    Rect line(0, b.size.height - 0.5, b.size.width, 0.5);
    if (shadowImage_) {
      context.drawImage(*shadowImage_, line);
    } else {
      context.setFillColor(Color::colorWithWhite(0, 0.3));
      context.fillRect(line);
    }
  }
}

}  // namespace platform
