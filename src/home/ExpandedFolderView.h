#pragma once
// A folder of the home grid opened in place: the grid is cut under the folder icon's row into two still
// pictures, the lower one slides down, and a panel with the folder's title and its icons (two rows a page,
// paged sideways) opens in the gap with a notch pointing at the folder icon. A touch on either picture
// closes it again.
#include <memory>

#include "platform/graphics/Geometry.h"
#include "platform/kit/ScrollView.h"
#include "platform/kit/View.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

namespace kestroval {

class ExpandedFolderViewDelegate;
class KTPageControl;
class MenuItemButton;
class MenuViewController;

class ExpandedFolderView : public platform::View, public platform::ScrollViewDelegate {
 public:
  static constexpr int kLowerPartTag = 1000;
  static constexpr int kUpperPartTag = 1001;
  static constexpr int kNotchTag = 1002;
  static constexpr int kSecondArrowTag = 1003;
  static constexpr int kUpperShadeTag = 1004;
  static constexpr int kLowerShadeTag = 1005;
  static constexpr int kTitleTag = 1006;
  static constexpr int kKeylineTag = 1007;
  static constexpr double kIconHeight = 50;
  static constexpr double kIconWidth = 60;
  static constexpr double kLabelPaddingTop = 4;
  static constexpr double kLabelHeight = 36;
  static constexpr double kAnimationDuration = 0.3;

  // Where the folder's panel goes, from the grid's shape and the folder icon's place.
  struct Geometry {
    int column = 0;         // the folder icon's column
    double cutLine = 0;     // P: the grid is cut here
    double height = 0;      // H: the panel's height before it grows to its icons
    double upwardShift = 0; // U: how far the upper part moves up so that the panel fits
    int pages = 1;          // N: pages of the folder view
  };
  static Geometry geometryFor(int rows, int columns, int placement, double iconY, size_t childCount,
                              double rowHeight, double viewHeight);
  // The page of the folder's dots for a content offset.
  static int pageForOffset(double offsetX, double pageWidth);

  static std::shared_ptr<ExpandedFolderView> initWithFrameMenuItemButtonPageMargin(
      platform::Rect frame, std::shared_ptr<MenuItemButton> button, platform::Point pageMargin);

  void layoutSubviews() override;
  // Builds and opens the folder; a view opens once, later layout passes leave it as it is.
  void expandFolderWithMenuItemButton(MenuItemButton& button);
  void closeFolder();
  void scrollViewDidScroll(platform::ScrollView& scrollView) override;

  std::shared_ptr<platform::ScrollView> folderView() const { return folderView_; }
  std::shared_ptr<KTPageControl> pageControl() const { return pageControl_; }
  std::shared_ptr<MenuViewController> parentMenuViewController() const { return parent_.lock(); }
  void setParentMenuViewController(std::shared_ptr<MenuViewController> parent) { parent_ = std::move(parent); }
  std::shared_ptr<ExpandedFolderViewDelegate> folderDelegate() const { return delegate_.lock(); }
  void setFolderDelegate(std::shared_ptr<ExpandedFolderViewDelegate> d) { delegate_ = std::move(d); }
  unsigned pageWidth() const { return pageWidth_; }
  std::shared_ptr<MenuItemButton> itemButton() const { return itemButton_.lock(); }
  platform::Point pageMargin() const { return pageMargin_; }
  bool folderAnimationEnded() const { return folderAnimationEnded_; }
  bool hasOpened() const { return hasOpened_; }
  const Geometry& geometry() const { return geometry_; }

 protected:
  explicit ExpandedFolderView(const platform::Rect& frame);

 private:
  std::weak_ptr<MenuItemButton> itemButton_;
  platform::Point pageMargin_;
  unsigned pageWidth_ = 0;
  // Weak: the menu keeps this view while it is open.
  std::weak_ptr<MenuViewController> parent_;
  std::weak_ptr<ExpandedFolderViewDelegate> delegate_;
  std::shared_ptr<platform::ScrollView> folderView_;
  std::shared_ptr<KTPageControl> pageControl_;
  std::shared_ptr<platform::Button> upperPart_;
  std::shared_ptr<platform::ScrollView> lowerPart_;
  std::shared_ptr<platform::View> upperShade_;
  std::shared_ptr<platform::View> lowerShade_;
  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::View> keyline_;
  bool folderAnimationEnded_ = true;
  bool hasOpened_ = false;
  Geometry geometry_;
};

}  // namespace kestroval
