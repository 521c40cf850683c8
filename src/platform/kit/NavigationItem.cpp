#include "platform/kit/NavigationItem.h"

#include "platform/kit/BarButtonItem.h"

namespace platform {

std::shared_ptr<NavigationItem> NavigationItem::create(const std::string& title) {
  std::shared_ptr<NavigationItem> item(new NavigationItem());
  item->title_ = title;
  return item;
}

void NavigationItem::changed() {
  if (onChange_) onChange_();
}

void NavigationItem::watch(const std::vector<std::shared_ptr<BarButtonItem>>& items) {
  for (const auto& item : items)
    if (item)
      item->setChangeHandler([weak = weak_from_this()] {
        if (auto self = weak.lock()) self->changed();
      });
}

void NavigationItem::setChangeHandler(std::function<void()> handler) {
  onChange_ = std::move(handler);
  watch(left_);
  watch(right_);
}

void NavigationItem::setTitle(const std::string& title) {
  if (title_ == title) return;
  title_ = title;
  changed();
}

void NavigationItem::setPrompt(const std::string& prompt) {
  prompt_ = prompt;
  changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
  titleView_ = std::move(view);
  changed();
}

std::shared_ptr<BarButtonItem> NavigationItem::leftBarButtonItem() const { return left_.empty() ? nullptr : left_[0]; }
std::shared_ptr<BarButtonItem> NavigationItem::rightBarButtonItem() const {
  return right_.empty() ? nullptr : right_[0];
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated) {
  std::vector<std::shared_ptr<BarButtonItem>> items;
  if (item) items.push_back(std::move(item));
  setLeftBarButtonItems(std::move(items), animated);
}

void NavigationItem::setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
  left_ = std::move(items);
  watch(left_);
  changed();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated) {
  std::vector<std::shared_ptr<BarButtonItem>> items;
  if (item) items.push_back(std::move(item));
  setRightBarButtonItems(std::move(items), animated);
}

void NavigationItem::setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
  right_ = std::move(items);
  watch(right_);
  changed();
}

void NavigationItem::setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) {
  back_ = std::move(item);
  changed();
}

void NavigationItem::setHidesBackButton(bool hides, bool) {
  hidesBack_ = hides;
  changed();
}

void NavigationItem::setLeftItemsSupplementBackButton(bool on) {
  supplementBack_ = on;
  changed();
}

}  // namespace platform
