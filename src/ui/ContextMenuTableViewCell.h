#pragma once
// A table row whose content slides to the left under a horizontal swipe to reveal a menu view fixed at
// the row's right end. A delegate is told when a menu is about to open and after it has closed, and is
// asked, when the finger lifts, whether the menu may stay open. Without a delegate, a row that is itself
// a ContextMenuTableViewCellDelegate answers for itself; otherwise the menu opens whenever there is one.
#include <functional>
#include <memory>

#include "platform/kit/TableViewCell.h"

namespace platform {
class GestureRecognizerDelegate;
class PanGestureRecognizer;
}  // namespace platform

namespace kestroval {

class ContextMenuTableViewCell;

class ContextMenuTableViewCellDelegate {
 public:
  virtual ~ContextMenuTableViewCellDelegate() = default;
  virtual bool contextMenuCellShouldShowMenu(ContextMenuTableViewCell&) { return true; }
  virtual void contextMenuCellWillShowMenu(ContextMenuTableViewCell&) {}
  virtual void contextMenuCellDidHideMenu(ContextMenuTableViewCell&) {}
};

class ContextMenuTableViewCell : public platform::TableViewCell {
 public:
  static constexpr double kSlideDuration = 0.2;
  // Past this share of the menu's width (or on a quick flick) a lifted finger leaves the menu open.
  static constexpr double kOpenShare = 0.5;
  static constexpr double kFlickSpeed = 500;  // points per second

  static std::shared_ptr<ContextMenuTableViewCell> create(
      platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
      const std::string& reuseIdentifier = "");
  ~ContextMenuTableViewCell() override;

  // The view that slides; row content goes into it. It fills the content view while the menu is closed.
  std::shared_ptr<platform::View> actualContentView() const { return actualContentView_; }
  // The revealed view, placed by its owner in the content view's coordinates (none: nothing to reveal).
  std::shared_ptr<platform::View> contextMenuView() const { return menuView_; }
  void setContextMenuView(std::shared_ptr<platform::View> view);

  std::shared_ptr<ContextMenuTableViewCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ContextMenuTableViewCellDelegate> delegate) { delegate_ = std::move(delegate); }

  bool isMenuShown() const { return menuShown_; }
  // Opens or closes the menu; the completion runs when the slide ends.
  void setMenuViewHiddenAnimatedCompletionHandler(bool hidden, bool animated, std::function<void()> completion = {});
  std::shared_ptr<platform::PanGestureRecognizer> panRecognizer() const { return pan_; }

  void prepareForReuse() override;
  void layoutSubviews() override;

 protected:
  ContextMenuTableViewCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);

 private:
  struct PanDelegate;
  void handlePan(platform::PanGestureRecognizer& pan);
  std::shared_ptr<ContextMenuTableViewCellDelegate> effectiveDelegate();
  double menuWidth() const;
  void placeContent(double offset);
  void finishClosing();

  std::shared_ptr<platform::View> actualContentView_;
  std::shared_ptr<platform::View> menuView_;
  std::weak_ptr<ContextMenuTableViewCellDelegate> delegate_;
  std::shared_ptr<platform::PanGestureRecognizer> pan_;
  std::shared_ptr<PanDelegate> panDelegate_;
  bool menuShown_ = false;
  bool menuOpening_ = false;  // told "will show" for the current swipe
  double offset_ = 0;         // the sliding view's x (0 closed, −menu width open)
  double panStartOffset_ = 0;
  unsigned slideTurn_ = 0;
};

}  // namespace kestroval
