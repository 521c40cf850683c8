#pragma once
// The tablet's guide home: the open guide's menu items as a list in the left pane of the split view,
// under a header with the guide's icon, name, place and dates (or, in a folder's menu, the folder's name
// and a back button), above a rotating sponsor banner. A tap launches the item's link into the right
// pane; a folder pushes another menu listing its children. The last item selected in any left menu is
// selected again when a menu comes back on screen, unless another menu was loaded in between.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/screens/ModularViewController.h"
#include "data/MenuItem.h"
#include "data/Sponsor.h"
#include "home/SponsorRotation.h"
#include "platform/kit/TableView.h"
#include "ui/BorrowedNavigationBar.h"

namespace platform {
class Button;
class ImageView;
class Label;
class NavigationController;
class Timer;
class View;
}  // namespace platform

namespace kestroval {

class KTUIBarButtonItem;

class LeftMenuViewController : public ModularViewController,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate {
 public:
  static constexpr double kMenuWidth = 320;
  static constexpr double kRowHeight = 44;
  static constexpr double kStatusBarHeight = 20;
  static constexpr double kBrandingHeight = 44;
  static constexpr double kFolderHeaderHeight = 64;
  static constexpr double kPortraitBannerHeight = 51;
  static constexpr double kLandscapeBannerHeight = 65;
  static constexpr double kListHeightWithoutSponsors = 907;
  static constexpr double kSponsorTransition = 0.7;
  static constexpr double kLeaveGuideFlipDuration = 0.7;
  static inline const platform::Size kSponsorPopupSize{320, 568};

  LeftMenuViewController();
  ~LeftMenuViewController() override;

  // The sender the guide action knows the left menus by (the same for every instance).
  static const void* leftMenuSender();
  // The guide header's height for the summed heights of its visible labels.
  static double guideHeaderHeight(double labelHeights, bool brandingHidden, double brandingHeight);

  void setupWithParameters(const KTParameters& parameters) override;
  bool isTabletLeftMenu() const override { return true; }
  bool isFolderMenu() const;

  std::vector<std::shared_ptr<const MenuItem>> menuItemsWithParent(const std::optional<std::string>& parent) const;
  std::shared_ptr<const MenuItem> menuAtIndexPath(const platform::IndexPath& indexPath) const;
  const std::vector<std::shared_ptr<const MenuItem>>& menuItemsArray() const { return menuItemsArray_; }

  void refreshContent();
  void refreshMessageMenuItems();
  void chooseSponsor();
  void showSponsorshipDetail();
  void loadGuides();
  void backFolder();
  void configureDetailHeader();
  void setTitleTextAndSubLabelAndSublabel2(const std::string& title, const std::optional<std::string>& sub1,
                                           const std::optional<std::string>& sub2);
  void setTitleViewHeight();
  void adjustSponsorshipFrame();

  const std::vector<Sponsor>& sponsors() const { return sponsorRotation_.sponsors(); }
  std::optional<Sponsor> currentSponsor() const { return sponsorRotation_.current(); }
  size_t sponsorIndex() const { return sponsorRotation_.nextIndex(); }
  bool hasSponsorTimer() const;
  double sponsorTimerInterval() const;
  std::optional<platform::IndexPath> selectedCellIndexPath() const { return selectedCellIndexPath_; }

  std::shared_ptr<platform::TableView> tableView() const { return tableView_; }
  std::shared_ptr<platform::View> tableViewContainerView() const { return tableViewContainerView_; }
  std::shared_ptr<platform::View> guideTitleView() const { return guideTitleView_; }
  std::shared_ptr<platform::View> guideTitleTextView() const { return guideTitleTextView_; }
  std::shared_ptr<platform::View> folderView() const { return folderView_; }
  std::shared_ptr<platform::View> brandingView() const { return brandingView_; }
  std::shared_ptr<platform::View> statusBarBgdView() const { return statusBarBgdView_; }
  std::shared_ptr<platform::Label> guideTitleLabel() const { return guideTitleLabel_; }
  std::shared_ptr<platform::Label> addressLabel1() const { return addressLabel1_; }
  std::shared_ptr<platform::Label> addressLabel2() const { return addressLabel2_; }
  std::shared_ptr<platform::Label> folderTitleLabel() const { return folderTitleLabel_; }
  std::shared_ptr<platform::ImageView> guideLogoImageView() const { return guideLogoImageView_; }
  std::shared_ptr<platform::ImageView> themeLogo() const { return themeLogo_; }
  std::shared_ptr<KTUIBarButtonItem> guidesButton() const { return guidesButton_; }
  std::shared_ptr<KTUIBarButtonItem> backButton() const { return backButton_; }
  std::shared_ptr<platform::View> sponsorshipContainer() const { return sponsorshipContainer_; }
  std::shared_ptr<platform::Button> sponsorshipButton() const { return sponsorshipButton_; }
  std::shared_ptr<platform::View> bottomShadow() const { return bottomShadow_; }
  std::shared_ptr<platform::View> bgFiller() const { return bgFiller_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void willAnimateRotationToInterfaceOrientationDuration(platform::InterfaceOrientation orientation,
                                                         double duration) override;
  unsigned supportedInterfaceOrientations() const override;
  void applyTheme(const KTTheme& theme) override;
  using ModularViewController::applyTheme;

  int tableViewNumberOfRowsInSection(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& table,
                                                                         const platform::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
    return kRowHeight;
  }
  std::optional<double> tableViewHeightForHeaderInSection(platform::TableView&, int) override { return 0.0; }
  std::optional<platform::IndexPath> tableViewWillSelectRowAtIndexPath(platform::TableView& table,
                                                                       const platform::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& indexPath) override;
  std::optional<platform::IndexPath> tableViewWillDeselectRowAtIndexPath(platform::TableView& table,
                                                                         const platform::IndexPath& indexPath) override;
  void scrollViewDidScroll(platform::ScrollView& scrollView) override;

 private:
  void runLoadingSteps();
  void readSponsors();
  void configureHeaderAndBar();
  // The left stack's bar while this menu shows: a guide's menu with a light theme shows its logo there;
  // any other menu hides it, and gives it back as it found it when the menu leaves.
  void placeBar(bool animated);
  std::shared_ptr<platform::NavigationController> rightStack() const;
  // The header shown: the guide header, or the folder header in a folder's menu.
  std::shared_ptr<platform::View> headerView() const;

  std::vector<std::shared_ptr<const MenuItem>> allMenuItems_;
  std::vector<std::shared_ptr<const MenuItem>> menuItemsArray_;
  bool rowsFromParameters_ = false;
  SponsorRotation sponsorRotation_;
  std::optional<platform::IndexPath> selectedCellIndexPath_;

  std::shared_ptr<platform::TableView> tableView_;
  std::shared_ptr<platform::View> tableViewContainerView_;
  std::shared_ptr<platform::View> guideTitleView_;
  std::shared_ptr<platform::View> guideTitleTextView_;
  std::shared_ptr<platform::View> folderView_;
  std::shared_ptr<platform::View> brandingView_;
  std::shared_ptr<platform::View> statusBarBgdView_;
  std::shared_ptr<platform::View> folderStatusBarBgdView_;
  std::shared_ptr<platform::Label> guideTitleLabel_;
  std::shared_ptr<platform::Label> addressLabel1_;
  std::shared_ptr<platform::Label> addressLabel2_;
  std::shared_ptr<platform::Label> folderTitleLabel_;
  std::shared_ptr<platform::ImageView> guideLogoImageView_;
  std::shared_ptr<platform::ImageView> themeLogo_;
  std::shared_ptr<KTUIBarButtonItem> guidesButton_;
  std::shared_ptr<KTUIBarButtonItem> backButton_;
  std::shared_ptr<platform::View> navBorder_;
  std::shared_ptr<platform::View> guideBorder_;
  std::shared_ptr<platform::View> folderBorder_;
  std::shared_ptr<platform::View> bottomShadow_;
  std::shared_ptr<platform::View> sponsorshipContainer_;
  std::shared_ptr<platform::Button> sponsorshipButton_;
  std::shared_ptr<platform::View> bgFiller_;
  BorrowedNavigationBar bar_;
};

}  // namespace kestroval
