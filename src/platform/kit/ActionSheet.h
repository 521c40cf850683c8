#pragma once
// A list of choices sliding up from the bottom: the destructive button first, then the others, then the
// cancel button. It is shown from a view, a toolbar, a bar item or a rectangle; tests read where from.
// On a tablet it is a popover instead: from a bar item or a rectangle it points at it, from a view or a
// toolbar it stands in the middle of the screen; it has no cancel button there (a tap beside it is that).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kit/AlertPresentation.h"

namespace platform {

class ActionSheet;
class BarButtonItem;
class Toolbar;

class ActionSheetDelegate {
 public:
  virtual ~ActionSheetDelegate() = default;
  virtual void actionSheetClickedButtonAtIndex(ActionSheet&, int) {}
  virtual void willPresentActionSheet(ActionSheet&) {}
  virtual void didPresentActionSheet(ActionSheet&) {}
  virtual void actionSheetWillDismissWithButtonIndex(ActionSheet&, int) {}
  virtual void actionSheetDidDismissWithButtonIndex(ActionSheet&, int) {}
};

class ActionSheet : public AlertPresentation {
 public:
  enum class Anchor { None, View, Toolbar, BarButtonItem, Rect };
  static constexpr double kButtonHeight = 57;
  static std::shared_ptr<ActionSheet> create(const std::string& title, std::weak_ptr<ActionSheetDelegate> delegate,
                                             const std::string& cancelButtonTitle,
                                             const std::string& destructiveButtonTitle,
                                             const std::vector<std::string>& otherButtonTitles = {});
  static std::shared_ptr<ActionSheet> visibleActionSheet();

  std::shared_ptr<ActionSheetDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ActionSheetDelegate> delegate) { delegate_ = std::move(delegate); }
  int destructiveButtonIndex() const { return destructiveIndex_; }
  void setDestructiveButtonIndex(int index) { destructiveIndex_ = index; }
  int firstOtherButtonIndex() const;

  void showInView(const std::shared_ptr<View>& view);
  void showFromToolbar(const std::shared_ptr<Toolbar>& toolbar);
  void showFromBarButtonItemAnimated(const std::shared_ptr<BarButtonItem>& item, bool animated);
  void showFromRectInViewAnimated(const Rect& rect, const std::shared_ptr<View>& view, bool animated);
  Anchor anchor() const { return anchor_; }
  std::shared_ptr<View> anchorView() const { return anchorView_.lock(); }
  static constexpr double kPopoverWidth = 272;
  // Shown as a tablet's popover; its frame (the list of buttons) and the arrow's direction
  // (PopoverArrowDirection; unknown without an arrow) in window coordinates.
  bool isShownAsPopover() const;
  Rect popoverFrame() const;
  unsigned popoverArrowDirection() const { return arrow_; }

  void layoutSubviews() override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;

 protected:
  ActionSheet() = default;
  void willPresent() override;
  void didPresent() override;
  void clickedButtonAtIndex(int index) override;
  void willDismissWithButtonIndex(int index) override;
  void didDismissWithButtonIndex(int index) override;

 private:
  void showAnchored(Anchor anchor, const std::shared_ptr<View>& view, const Rect& rect);
  // The rectangle a tablet's popover points at, in this view's coordinates (none from a view or toolbar).
  std::optional<Rect> pointedAt() const;
  void layoutAsPopover();
  // The title and the buttons but the cancel button, top down in the panel at a width; their height.
  double layoutPanelRows(double width);
  std::weak_ptr<ActionSheetDelegate> delegate_;
  int destructiveIndex_ = -1;
  Anchor anchor_ = Anchor::None;
  std::weak_ptr<View> anchorView_;
  Rect anchorRect_;
  unsigned arrow_ = ~0u;
  // The cancel button sits in a block of its own below the others.
  std::shared_ptr<View> cancelBlock_;
};

}  // namespace platform
