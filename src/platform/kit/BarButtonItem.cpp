#include "platform/kit/BarButtonItem.h"

#include "platform/kit/View.h"

namespace platform {

namespace {
struct MadeItem : BarButtonItem {};
}  // namespace

std::shared_ptr<BarButtonItem> BarButtonItem::create() { return std::make_shared<MadeItem>(); }

std::shared_ptr<BarButtonItem> BarButtonItem::createWithTitle(const std::string& title, BarButtonItemStyle style,
                                                              Action action) {
  auto item = create();
  item->title_ = title;
  item->style_ = style;
  item->action_ = std::move(action);
  return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::createWithImage(std::shared_ptr<const Image> image,
                                                              BarButtonItemStyle style, Action action) {
  auto item = create();
  item->image_ = std::move(image);
  item->style_ = style;
  item->action_ = std::move(action);
  return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::createWithBarButtonSystemItem(BarButtonSystemItem system,
                                                                            Action action) {
  auto item = create();
  item->system_ = system;
  item->action_ = std::move(action);
  if (system == BarButtonSystemItem::Done) item->style_ = BarButtonItemStyle::Done;
  return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::createWithCustomView(std::shared_ptr<View> view) {
  auto item = create();
  item->customView_ = std::move(view);
  return item;
}

bool BarButtonItem::isSpace() const {
  return system_ == BarButtonSystemItem::FlexibleSpace || system_ == BarButtonSystemItem::FixedSpace;
}

std::string BarButtonItem::displayTitle() const {
  if (!title_.empty() || !system_) return title_;
  switch (*system_) {
    case BarButtonSystemItem::Done: return "Done";
    case BarButtonSystemItem::Cancel: return "Cancel";
    case BarButtonSystemItem::Edit: return "Edit";
    case BarButtonSystemItem::Save: return "Save";
    case BarButtonSystemItem::Add: return "+";
    case BarButtonSystemItem::Undo: return "Undo";
    case BarButtonSystemItem::Redo: return "Redo";
    case BarButtonSystemItem::Search: return "Search";
    case BarButtonSystemItem::Refresh: return "Refresh";
    case BarButtonSystemItem::Stop: return "Stop";
    case BarButtonSystemItem::Trash: return "Delete";
    case BarButtonSystemItem::Reply: return "Reply";
    case BarButtonSystemItem::Action: return "Share";
    case BarButtonSystemItem::Compose: return "Compose";
    case BarButtonSystemItem::Organize: return "Organize";
    case BarButtonSystemItem::Bookmarks: return "Bookmarks";
    case BarButtonSystemItem::Camera: return "Camera";
    case BarButtonSystemItem::Play: return "Play";
    case BarButtonSystemItem::Pause: return "Pause";
    case BarButtonSystemItem::Rewind: return "Rewind";
    case BarButtonSystemItem::FastForward: return "Forward";
    case BarButtonSystemItem::FlexibleSpace:
    case BarButtonSystemItem::FixedSpace: return "";
  }
  return "";
}

void BarButtonItem::setTitle(const std::string& title) {
  title_ = title;
  changed();
}

void BarButtonItem::setImage(std::shared_ptr<const Image> image) {
  image_ = std::move(image);
  changed();
}

void BarButtonItem::setCustomView(std::shared_ptr<View> view) {
  customView_ = std::move(view);
  changed();
}

void BarButtonItem::setWidth(double width) {
  width_ = width;
  changed();
}

void BarButtonItem::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  changed();
}

void BarButtonItem::setTargetAction(std::weak_ptr<void> target, Action action) {
  target_ = std::move(target);
  hasTarget_ = true;
  action_ = std::move(action);
}

void BarButtonItem::sendAction() {
  if (!enabled_ || !action_) return;
  if (hasTarget_ && target_.expired()) return;
  auto keep = shared_from_this();
  auto action = action_;
  action(*this);
}

}  // namespace platform
