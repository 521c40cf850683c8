#pragma once
// The tablet's installed guides, the first screen of a multi-guide build on a tablet: a paged grid of
// tiles in the user's stored order (each the guide's icon and name, with a progress bar while it
// downloads), a page control, the catalog, about and context-menu buttons, and a view that leads to the
// catalog while no guide is installed.
//
// A tap opens the guide with the phone's opening road and then shows the split view. A long press starts
// edit mode: tiles show delete buttons and can be dragged to new places; the order is stored per device
// under "guideselect_menu". Turning the device cross-fades the tiles from one grid shape to the other.
// Coming back to this screen closes the guide and rebuilds the grid. Main thread only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/screens/ThemedViewController.h"
#include "home/DeletedMenuItemDelegate.h"
#include "home/padgrid/IconSpacingSpec.h"
#include "library/StoreHost.h"
#include "platform/kit/GestureRecognizer.h"
#include "platform/kit/ScrollView.h"
#include "ui/BorrowedNavigationBar.h"

namespace platform {
class Button;
class ImageView;
class Label;
class PageControl;
class ProgressOverlay;
}  // namespace platform

namespace kestroval {

class GuideOpener;
class GuideSelectMenuItem;
class MenuItemButton;
class MenuItemOrganizer;

class GuideSelectViewController_iPad : public ThemedViewController,
                                       public DeletedMenuItemDelegate,
                                       public platform::ScrollViewDelegate,
                                       public platform::GestureRecognizerDelegate,
                                       public StoreHost {
 public:
  using Tile = std::shared_ptr<MenuItemButton>;
  static constexpr const char* kGuideSelectMenuKey = "guideselect_menu";
  static constexpr int kTileTagBase = 1000;
  static constexpr double kTileFadeDuration = 0.3;
  static constexpr double kEditModeFadeDuration = 0.2;
  static constexpr double kTutorialDelay = 0.33;
  static constexpr double kGridTop = 120;

  static std::shared_ptr<GuideSelectViewController_iPad> create();
  ~GuideSelectViewController_iPad() override;

  // ---- the grid
  void guidesDidChange();
  void layoutGuideButtonsIconSpacingSpec(const std::vector<Tile>& tiles, const IconSpacingSpec& spacing);
  // Guides without a stored placement first, then the others by ascending placement.
  static std::vector<std::shared_ptr<GuideSelectMenuItem>> sortMenuArrayWithSortDict(
      const std::vector<std::shared_ptr<GuideSelectMenuItem>>& items, const std::map<int, int>& placements);
  // Guide id to placement, as stored under "guideselect_menu".
  static std::map<int, int> storedMenuPositions();
  void saveMenuPositions();
  static void deleteMenuItemPositionFromArchive(int guideId);
  void changePage();
  void changePageToIndex(int page);

  // ---- tiles
  void launchGuide(MenuItemButton& tile);
  void highlight(MenuItemButton& tile);
  void unhighlight(MenuItemButton& tile);
  void doneDraggedWithEvent(MenuItemButton& tile);
  void stopMenuDance();
  bool respondsToEnabledDance() const override { return true; }
  void enabledDance() override;
  // Asks first (the phone's question); "YES" removes the guide, "NO" puts its tile back.
  void deletedMenuItem(MenuItemButton& tile) override;
  // "InvalidGuideBundleNotification": type 2 removes the guide; both types tell the user.
  void invalidGuideDownloaded(const std::string& productId, int invalidType);
  void pushMenuViewController();

  // ---- buttons
  void showGuideStore();
  void showGuideStoreWithAnimation(bool animated);
  void showRedeemCodeViewWithAnimation(bool animated) override;
  std::shared_ptr<StoreNavigationController> storeNavigationController() const override;
  void showAbout();
  void showContextMenu();
  void launchTutorial();
  void updateContextMenuButton();

  std::shared_ptr<platform::ScrollView> myGuidesView() const { return myGuidesView_; }
  std::shared_ptr<platform::PageControl> pageControl() const { return pageControl_; }
  std::shared_ptr<platform::View> noGuidesViewContainer() const { return noGuidesViewContainer_; }
  const std::vector<std::shared_ptr<GuideSelectMenuItem>>& menuItemsArray() const { return menuItemsArray_; }
  const std::vector<Tile>& guideButtons() const { return guideButtons_; }
  const std::vector<Tile>& deadGuideButtons() const { return deadGuideButtons_; }
  std::shared_ptr<MenuItemOrganizer> menuItemOrganizer() const { return menuItemOrganizer_; }
  std::shared_ptr<platform::Label> myGuidesLabel() const { return myGuidesLabel_; }
  std::shared_ptr<platform::Button> contextMenuButton() const { return contextMenuButton_.lock(); }
  std::shared_ptr<platform::ImageView> badge() const { return badge_; }
  std::shared_ptr<platform::View> statusBarBackdrop() const { return statusBarBackdrop_; }
  std::shared_ptr<platform::Button> getGuideButton() const { return getGuideButton_.lock(); }
  std::shared_ptr<platform::Button> downloadButton() const { return downloadButton_; }
  std::shared_ptr<platform::Button> aboutButton() const { return aboutButton_; }
  std::shared_ptr<platform::View> doneButtonContainerView() const { return doneButtonContainerView_; }
  std::shared_ptr<platform::Button> doneButton() const { return doneButton_; }
  std::shared_ptr<platform::ProgressOverlay> progressOverlay() const;
  bool wasPopoverVisibleBeforeOrientationChange() const { return wasPopoverVisibleBeforeOrientationChange_; }

  void viewDidLoad() override;
  // The grid draws its own heading: it hides the main stack's bar while it shows and gives it back as found.
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void applyTheme(const KTTheme& theme) override;
  void willRotateToInterfaceOrientationDuration(platform::InterfaceOrientation orientation, double duration) override;
  void willAnimateRotationToInterfaceOrientationDuration(platform::InterfaceOrientation orientation,
                                                         double duration) override;
  void didRotateFromInterfaceOrientation(platform::InterfaceOrientation fromOrientation) override;
  void scrollViewDidScroll(platform::ScrollView& scrollView) override;
  bool gestureRecognizerShouldReceiveTouch(platform::GestureRecognizer& gesture, const platform::Touch& touch) override;

 protected:
  GuideSelectViewController_iPad() = default;

 private:
  std::weak_ptr<GuideSelectViewController_iPad> weakSelf() {
    return std::static_pointer_cast<GuideSelectViewController_iPad>(shared_from_this());
  }
  void buildViews();
  void buildButtons();
  void buildNoGuidesView();
  void observeNotifications();
  void scheduleFirstLaunchTutorial();
  // Steps shared by the rebuild and the turn: new content views and tiles for the installed guides, in the
  // stored order, placed with the orientation's spacing and handed to the organizer.
  void makeTilesWithSpacing(const IconSpacingSpec& spacing);
  Tile makeTile(const std::shared_ptr<GuideSelectMenuItem>& item, unsigned index, const IconSpacingSpec& spacing);
  void layoutGridFrames(const IconSpacingSpec& spacing);
  void updatePageCount();
  void updateNoGuidesView();
  bool contextMenuIsOffered() const;
  void fadeContextMenuButton(bool in);
  // Takes a removed guide's tile and content view out of the screen's lists and renumbers the tiles.
  void removeGuideWithId(int guideId);
  std::shared_ptr<GuideSelectMenuItem> menuItemForGuideId(int guideId) const;
  const IconSpacingSpec& currentSpacing() const;

  std::shared_ptr<platform::Label> myGuidesLabel_;
  std::shared_ptr<platform::ScrollView> myGuidesView_;
  std::shared_ptr<platform::PageControl> pageControl_;
  std::shared_ptr<platform::View> noGuidesViewContainer_;
  std::shared_ptr<platform::Label> noGuidesLabel_;
  std::vector<std::shared_ptr<GuideSelectMenuItem>> menuItemsArray_;
  std::vector<Tile> guideButtons_;
  std::vector<Tile> deadGuideButtons_;
  std::shared_ptr<platform::ViewController> storeNavigationController_;
  std::shared_ptr<GuideOpener> opener_;
  std::shared_ptr<MenuItemOrganizer> menuItemOrganizer_;
  platform::InterfaceOrientation previousInterfaceOrientation_ = platform::InterfaceOrientation::Portrait;
  std::weak_ptr<platform::Button> contextMenuButton_;
  std::weak_ptr<platform::Button> getGuideButton_;
  std::shared_ptr<platform::ImageView> badge_;
  std::shared_ptr<platform::View> statusBarBackdrop_;
  bool wasPopoverVisibleBeforeOrientationChange_ = false;
  std::shared_ptr<platform::Button> downloadButton_;
  std::shared_ptr<platform::Button> aboutButton_;
  std::shared_ptr<platform::View> doneButtonContainerView_;
  std::shared_ptr<platform::ImageView> doneButtonImageView_;
  std::shared_ptr<platform::Button> doneButton_;
  std::shared_ptr<platform::GestureRecognizer> backgroundTap_;
  std::vector<std::shared_ptr<void>> observers_;
  BorrowedNavigationBar bar_;
};

}  // namespace kestroval
