#pragma once
// The home of the open guide on a phone: a header with the guide's name, place and dates and its icon, a
// paged grid of the guide's top-level menu items in the user's own stored order, page dots and a rotating
// sponsor banner. Tapping an icon opens its module through the router, or opens a folder; a long press
// lets the user drag icons, and the order is stored per guide when a drag ends.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/screens/ModularViewController.h"
#include "data/MenuItem.h"
#include "data/Sponsor.h"
#include "home/SponsorRotation.h"
#include "data/Venue.h"
#include "home/ExpandedFolderViewDelegate.h"
#include "platform/graphics/Geometry.h"
#include "ui/KTGestureTutorialView.h"

namespace platform {
class Button;
class ImageView;
class Label;
class PanGestureRecognizer;
class ScrollView;
class Timer;
class View;
}  // namespace platform

namespace kestroval {

class ExpandedFolderView;
class Guide;
class KTPageControl;
class MenuItemButton;
class MenuItemOrganizer;

class MenuViewController : public ModularViewController,
                           public ExpandedFolderViewDelegate,
                           public KTGestureTutorialViewDelegate {
 public:
  static constexpr const char* kMenuOrderKeyFormat = "%@_menu";
  static constexpr double kHeaderHeight = 88;
  static constexpr double kBannerHeight = 50;
  static constexpr double kIconWidth = 60;
  static constexpr double kIconHeight = 50;
  static inline const platform::Point kGridMargin{20, 24};
  static constexpr double kSponsorTransition = 0.7;

  MenuViewController();
  ~MenuViewController() override;

  // Grid geometry of a view with a margin.
  static int numberOfColumnsPerPageWithViewMargin(const platform::View& view, platform::Point margin);
  static int numberOfRowsPerPageWithViewMargin(const platform::View& view, platform::Point margin);
  static double columnWidthForPageWithViewMargin(const platform::View& view, platform::Point margin);
  static double rowHeightForPageWithViewMargin(const platform::View& view, platform::Point margin);
  // Columns (or rows) for a length along one axis after the margins.
  static int slotsForLength(double length);
  // Placed items first by placement, then unplaced items in their previous order.
  static std::vector<std::shared_ptr<const MenuItem>> sortMenuArrayWithSortDict(
      const std::vector<std::shared_ptr<const MenuItem>>& items, const std::map<int, int>& placements);
  // Seconds a sponsor stays in the banner when several rotate.
  static double sponsorDisplaySeconds(const Sponsor& sponsor);
  // Whether a folder with this many children opens as a list rather than in place.
  static bool folderExceedsLimit(const MenuItem& folder, size_t childCount);
  // The stored order of a guide: item id -> placement.
  static std::map<int, int> storedOrderForGuide(const std::string& productIdentifier);

  void setGuide(std::shared_ptr<Guide> guide) { guide_ = std::move(guide); }
  std::shared_ptr<Guide> currentGuide() const { return guide_; }
  void setOpeningFromGuideSelect(bool on) { openingFromGuideSelect_ = on; }
  bool openingFromGuideSelect() const { return openingFromGuideSelect_; }

  std::shared_ptr<MenuItemOrganizer> menuItemOrganizer() const { return menuItemOrganizer_; }
  std::vector<std::shared_ptr<const MenuItem>> menuItemsWithParent(const std::optional<std::string>& parent) const;
  const std::vector<std::shared_ptr<const MenuItem>>& menuItems() const { return menuItems_; }

  void layoutMenuItemsInViewWithMargin(const std::vector<std::shared_ptr<const MenuItem>>& items,
                                       const std::shared_ptr<platform::View>& view, platform::Point margin);
  void layoutMenuItemsInViewWithMarginIconsPerPage(const std::vector<std::shared_ptr<const MenuItem>>& items,
                                                   const std::shared_ptr<platform::View>& view,
                                                   platform::Point margin, int iconsPerPage);
  // The icon picture of an item: the guide's file, else the application image of the name's last part;
  // larger pictures are fitted into 50 x 50.
  std::shared_ptr<const platform::Image> iconImageForItem(const MenuItem& item) const;

  void menuItemPressed(MenuItemButton& icon);
  void launchMenuItem(MenuItemButton& icon);
  void doneDraggedWithEvent(MenuItemButton& icon);
  void chooseSponsor();
  void showSponsorshipDetail();
  std::optional<Sponsor> currentSponsor() const { return sponsorRotation_.current(); }
  bool hasSponsorTimer() const;
  double sponsorTimerInterval() const;

  std::shared_ptr<ExpandedFolderView> folderContainerView() const { return folderContainerView_; }
  // Whether the view is the icon view of the folder open in place.
  bool isOpenFolderView(const platform::View& view) const;
  void folderFinishedOpening(ExpandedFolderView& folder) override;
  void folderFinishedClosing(ExpandedFolderView& folder) override;

  // The grid's scroll view; replaceable before the view loads (a scroll view with pull-down search, say).
  std::shared_ptr<platform::ScrollView> scrollView() const { return scrollView_; }
  void setScrollView(std::shared_ptr<platform::ScrollView> scrollView);
  std::shared_ptr<platform::View> headerView() const { return headerView_; }
  std::shared_ptr<platform::Label> headerTitleLabel() const { return titleLabel_; }
  std::shared_ptr<platform::Label> headerSubtitleLabel() const { return subtitleLabel_; }
  std::shared_ptr<platform::ImageView> conventionImageView() const { return conventionImageView_; }
  std::shared_ptr<KTPageControl> pageControl() const { return pageControl_; }
  std::shared_ptr<platform::View> sponsorshipContainer() const { return sponsorshipContainer_; }
  std::shared_ptr<platform::Button> sponsorshipButton() const { return sponsorshipButton_; }
  bool didLayoutMenuItems() const { return didLayoutMenuItems_; }
  const std::map<int, int>& menuItemsOrderingDict() const { return menuItemsOrderingDict_; }

  // The pull-down search is open (set by the grid's scrolling); no hint is offered then.
  bool searchIsVisible() const { return searchIsVisible_; }
  void setSearchIsVisible(bool visible) { searchIsVisible_ = visible; }
  void showSwipeToSearchHintIfNeeded();
  std::shared_ptr<KTGestureTutorialView> searchTutorialView() const { return searchTutorialView_; }
  void gestureTutorialViewDidShow(KTGestureTutorialView& view) override;
  void gestureTutorialViewDidHideWithSuccess(KTGestureTutorialView& view, bool success) override;
  // Fits the guide's name and second line into the header, smaller when they need more room.
  void adjustConventionNameLocationDateView();

  void loadView() override;
  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void configureContextMenu() override;

  // Phone: the header's pan that drags the main view to reveal the context-menu drawer. It works
  // together with the header's pull-down pan of the search.
  std::shared_ptr<platform::PanGestureRecognizer> headerDrawerPan() const { return headerDrawerPan_; }
  bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(platform::GestureRecognizer& a,
                                                                           platform::GestureRecognizer& b) override;

 private:
  void setGuideInfo();
  void addHeaderDrawerPan();
  std::string menuOrderKey() const;
  void writeOrderIfChanged();
  void logIfAllowed(const std::string& event, const platform::Value& info) const;
  void openFolderInPlace(MenuItemButton& icon);
  void openFolderScreen(const MenuItem& folder, const std::vector<std::shared_ptr<const MenuItem>>& children);

  std::shared_ptr<Guide> guide_;
  std::optional<Venue> venue_;
  SponsorRotation sponsorRotation_;
  std::vector<std::shared_ptr<const MenuItem>> menuItems_;
  std::map<int, int> menuItemsOrderingDict_;
  bool menuItemsOrderingWritten_ = false;
  std::shared_ptr<MenuItemOrganizer> menuItemOrganizer_;
  std::shared_ptr<ExpandedFolderView> folderContainerView_;
  bool openingFromGuideSelect_ = false;
  bool viewDidLoadShouldChooseSponsor_ = false;
  bool didLayoutMenuItems_ = false;
  bool searchIsVisible_ = false;
  std::shared_ptr<KTGestureTutorialView> searchTutorialView_;
  std::shared_ptr<platform::PanGestureRecognizer> headerDrawerPan_;

  std::shared_ptr<platform::View> headerView_;
  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::Label> subtitleLabel_;
  std::shared_ptr<platform::ImageView> conventionImageView_;
  std::shared_ptr<platform::ScrollView> scrollView_;
  std::shared_ptr<KTPageControl> pageControl_;
  std::shared_ptr<platform::View> sponsorshipContainer_;
  std::shared_ptr<platform::Button> sponsorshipButton_;
  std::shared_ptr<platform::View> backgroundView_;
  std::shared_ptr<platform::ImageView> blurredCoverView_;
};

}  // namespace kestroval
