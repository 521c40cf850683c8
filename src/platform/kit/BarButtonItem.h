#pragma once
// An item of a navigation bar or toolbar: a system item, a title, an image or a custom view, with a
// target-action. The bar that shows it makes the view a person taps (a button unless the item brings
// its own view).
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class Image;
class View;

enum class BarButtonSystemItem {
  Done, Cancel, Edit, Save, Add, FlexibleSpace, FixedSpace, Compose, Reply, Action, Organize, Bookmarks,
  Search, Refresh, Stop, Camera, Trash, Play, Pause, Rewind, FastForward, Undo, Redo
};
enum class BarButtonItemStyle { Plain, Bordered, Done };

class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
 public:
  using Action = std::function<void(BarButtonItem& sender)>;
  static std::shared_ptr<BarButtonItem> create();
  static std::shared_ptr<BarButtonItem> createWithTitle(const std::string& title,
                                                        BarButtonItemStyle style = BarButtonItemStyle::Plain,
                                                        Action action = {});
  static std::shared_ptr<BarButtonItem> createWithImage(std::shared_ptr<const Image> image,
                                                        BarButtonItemStyle style = BarButtonItemStyle::Plain,
                                                        Action action = {});
  static std::shared_ptr<BarButtonItem> createWithBarButtonSystemItem(BarButtonSystemItem item, Action action = {});
  static std::shared_ptr<BarButtonItem> createWithCustomView(std::shared_ptr<View> view);
  virtual ~BarButtonItem() = default;

  std::optional<BarButtonSystemItem> systemItem() const { return system_; }
  bool isSpace() const;
  // The title shown: the title given, or the system item's own word.
  std::string displayTitle() const;
  const std::string& title() const { return title_; }
  void setTitle(const std::string& title);
  std::shared_ptr<const Image> image() const { return image_; }
  void setImage(std::shared_ptr<const Image> image);
  BarButtonItemStyle style() const { return style_; }
  void setStyle(BarButtonItemStyle style) { style_ = style; changed(); }
  std::shared_ptr<View> customView() const { return customView_; }
  void setCustomView(std::shared_ptr<View> view);
  // Fixed spaces and custom widths; 0 lets the bar size the item.
  double width() const { return width_; }
  void setWidth(double width);
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  const std::string& accessibilityLabel() const { return accessibilityLabel_; }
  void setAccessibilityLabel(const std::string& label) { accessibilityLabel_ = label; }

  void setAction(Action action) { action_ = std::move(action); hasTarget_ = false; }
  // The action is skipped once the target is gone.
  void setTargetAction(std::weak_ptr<void> target, Action action);
  bool hasAction() const { return static_cast<bool>(action_); }
  // What a tap on the item does: runs the action when the item is enabled.
  void sendAction();

  // The view that shows the item in a bar, while one does (for popovers presented from the item).
  std::shared_ptr<View> view() const { return view_.lock(); }
  void setView(std::weak_ptr<View> view) { view_ = std::move(view); }
  // Told when the item's look changes, so the bar showing it lays out again.
  void setChangeHandler(std::function<void()> handler) { onChange_ = std::move(handler); }

 protected:
  BarButtonItem() = default;

 private:
  void changed() {
    if (onChange_) onChange_();
  }
  std::optional<BarButtonSystemItem> system_;
  std::string title_;
  std::shared_ptr<const Image> image_;
  BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
  std::shared_ptr<View> customView_;
  double width_ = 0;
  bool enabled_ = true;
  int tag_ = 0;
  std::string accessibilityLabel_;
  Action action_;
  bool hasTarget_ = false;
  std::weak_ptr<void> target_;
  std::weak_ptr<View> view_;
  std::function<void()> onChange_;
};

}  // namespace platform
