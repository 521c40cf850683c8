#include "platform/kit/Toolbar.h"

#include <cmath>

#include "platform/graphics/GraphicsContext.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/BarItemViews.h"

namespace platform {

namespace {
constexpr double kToolbarMargin = 12;
constexpr double kToolbarSpacing = 10;
}  // namespace

std::shared_ptr<Toolbar> Toolbar::create(Rect frame) { return View::make<Toolbar>(frame); }

Toolbar::Toolbar(const Rect& frame) : View(frame) { setAutoresizingMask(Autoresizing::FlexibleWidth); }

void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
  items_ = std::move(items);
  for (const auto& item : items_) {
    std::weak_ptr<View> weak = weak_from_this();
    item->setChangeHandler([weak] {
      if (auto bar = std::static_pointer_cast<Toolbar>(weak.lock())) {
        bar->needsRebuild_ = true;
        bar->setNeedsLayout();
      }
    });
  }
  needsRebuild_ = true;
  setNeedsLayout();
}

std::shared_ptr<View> Toolbar::viewForItem(const BarButtonItem& item) const {
  for (size_t i = 0; i < items_.size() && i < views_.size(); ++i)
    if (items_[i].get() == &item) return views_[i];
  return nullptr;
}

void Toolbar::rebuild() {
  for (auto& v : views_) v->removeFromSuperview();
  views_.clear();
  for (const auto& item : items_) {
    auto v = makeBarItemView(item, tintColor());
    views_.push_back(v);
    addSubview(v);
  }
}

void Toolbar::layoutSubviews() {
  View::layoutSubviews();
  if (needsRebuild_) {
    needsRebuild_ = false;
    rebuild();
  }
  double h = bounds().size.height;
  double fixed = 0;
  int flexible = 0;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i]->systemItem() == BarButtonSystemItem::FlexibleSpace)
      ++flexible;
    else
      fixed += views_[i]->frame().size.width;
  }
  double gaps = items_.size() > 1 ? kToolbarSpacing * static_cast<double>(items_.size() - 1) : 0;
  double spare = std::max(0.0, bounds().size.width - 2 * kToolbarMargin - fixed - gaps);
  double x = kToolbarMargin;
  for (size_t i = 0; i < items_.size(); ++i) {
    Rect f = views_[i]->frame();
    if (items_[i]->systemItem() == BarButtonSystemItem::FlexibleSpace) f.size.width = spare / flexible;
    f.origin = {std::round(x), std::floor((h - f.size.height) / 2)};
    views_[i]->setFrame(f);
    x += f.size.width + kToolbarSpacing;
  }
}

void Toolbar::drawRect(GraphicsContext& context, const Rect&) {
  Rect b = bounds();
  Color fill = barTint_ ? *barTint_
                        : (barStyle_ == BarStyle::Default ? Color::colorWithWhite(0.97, translucent_ ? 0.94 : 1)
                                                          : Color::colorWithWhite(0.1, translucent_ ? 0.9 : 1));
  context.setFillColor(fill);
  context.fillRect(b);
  context.setFillColor(Color::colorWithWhite(0, 0.3));
  context.fillRect(Rect(0, 0, b.size.width, 0.5));
}

}  // namespace platform
