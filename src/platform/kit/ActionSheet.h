#pragma once
// A list of choices sliding up from the bottom: the destructive button first, then the others, then the
// cancel button. It is shown from a view, a toolbar, a bar item or a rectangle; tests read where from.
#include <memory>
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

  void layoutSubviews() override;

 protected:
  ActionSheet() = default;
  void willPresent() override;
  void didPresent() override;
  void clickedButtonAtIndex(int index) override;
  void willDismissWithButtonIndex(int index) override;
  void didDismissWithButtonIndex(int index) override;

 private:
  void showAnchored(Anchor anchor, const std::shared_ptr<View>& view);
  std::weak_ptr<ActionSheetDelegate> delegate_;
  int destructiveIndex_ = -1;
  Anchor anchor_ = Anchor::None;
  std::weak_ptr<View> anchorView_;
  // The cancel button sits in a block of its own below the others.
  std::shared_ptr<View> cancelBlock_;
};

}  // namespace platform
