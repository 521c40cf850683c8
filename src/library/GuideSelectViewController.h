#pragma once
// The phone's list of installed guides (downloaded or still downloading), the first screen of a
// multi-guide build. From it the user opens a guide, deletes one (after a confirmation), opens the
// catalog, the scanner or the about screen.
//
// Opening a guide goes through the gates in order: the guide must not be downloading, the application must
// be new enough for it, and its folder must hold its manifest and database (else the updater rebuilds it).
// Then a "LOADING" overlay runs the guide load on a worker thread; once the overlay has hidden, the guide
// home is pushed inside a 0.7 s flip of the window, and when the flip has finished the guide's updater and
// message poller start. A load that throws, or that leaves no guide open, shows an alert and pushes
// nothing. Coming back to this screen stops every updater and closes the guide.
#include <map>
#include <set>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/screens/ModularViewController.h"
#include "library/GuideTableCellDelegate.h"
#include "library/StoreHost.h"
#include "library/StoreNavigationController.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/ProgressOverlay.h"
#include "platform/kit/TableView.h"
#include "ui/ContextMenuTableViewCell.h"

namespace platform {
class Button;
class Image;
class Label;
class Timer;
}  // namespace platform

namespace kestroval {

class GuideOpener;
class GuideSummary;
class GuideTableCell;

class GuideSelectViewController : public ModularViewController,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate,
                                  public platform::AlertViewDelegate,
                                  public ContextMenuTableViewCellDelegate,
                                  public GuideTableCellDelegate,
                                  public StoreHost {
 public:
  static constexpr const char* kAppFirstLaunchKey = "appFirstLaunch";
  static constexpr const char* kHasHiddenMyGuidesViewKey = "kKTHasHiddenMyGuidesView";
  static constexpr double kEndOfScrollDelay = 0.2;
  static constexpr int kDeleteAlertTagBase = 0;

  static std::shared_ptr<GuideSelectViewController> create();
  ~GuideSelectViewController() override;

  // ---- catalog, redeem, scanner, about
  void showGuideStore();
  void showGuideStoreWithAnimation(bool animated);
  void showRedeemCodeViewWithAnimation(bool animated) override;
  std::shared_ptr<StoreNavigationController> storeNavigationController() const override {
    return std::dynamic_pointer_cast<StoreNavigationController>(storeNavigationController_);
  }
  void showAboutPage();
  void showScanner();
  // A row's own button whose tag is its row.
  void guideButtonClicked(const platform::View& sender);

  // ---- the list
  void guidesDidChange();
  // "InvalidGuideBundleNotification": type 1 warns and keeps the guide, type 2 deletes it and warns.
  void invalidGuideDownloaded(const std::string& productId, int invalidType);
  void deleteWithConfirmation(size_t row);
  void deleteIndex(size_t row);
  bool finishedDownloadingRowAtIndexPath(const platform::IndexPath& indexPath) const;
  std::optional<std::string> imageFilenameForGuideAtIndexPath(const platform::IndexPath& indexPath) const;
  void scrollToDownloadingGuide();
  void updateMyGuidesView();
  // Opens the row's guide through the gates (a tap on the row).
  void openGuideAtRow(size_t row);
  void pushMenuViewController();

  std::shared_ptr<platform::TableView> tableView() const { return tableView_; }
  std::shared_ptr<platform::View> noGuidesView() const { return noGuidesView_; }
  std::shared_ptr<platform::View> headerContainerView() const { return headerContainerView_.lock(); }
  std::shared_ptr<platform::Button> downloadGuidesButton() const { return downloadGuidesButton_; }
  std::shared_ptr<platform::Button> scanButton() const { return scanButton_; }
  std::shared_ptr<platform::Button> getFirstGuide() const { return getFirstGuide_; }
  std::shared_ptr<platform::ProgressOverlay> progressOverlay() const;
  std::shared_ptr<platform::AlertView> guideDeleteAlert() const { return guideDeleteAlert_; }
  std::shared_ptr<GuideTableCell> currentGuideExpanded() const { return currentGuideExpanded_.lock(); }
  bool isTableViewScrolling() const { return isTableViewScrolling_; }
  bool hasAppeared() const { return viewDidAppear_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void applyTheme(const KTTheme& theme) override;

  // ---- table
  int tableViewNumberOfRowsInSection(platform::TableView&, int section) override;
  std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView&,
                                                                         const platform::IndexPath&) override;
  bool tableViewCanEditRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
  void tableViewDidSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
  void scrollViewDidScroll(platform::ScrollView&) override;
  void scrollViewWillBeginDragging(platform::ScrollView&) override;

  // ---- rows, overlay, alerts
  void deletedPressedOnGuide(GuideTableCell& cell) override;
  bool guideTableCellShouldTransform(GuideTableCell& cell) override;
  bool contextMenuCellShouldShowMenu(ContextMenuTableViewCell& cell) override;
  void contextMenuCellWillShowMenu(ContextMenuTableViewCell& cell) override;
  void contextMenuCellDidHideMenu(ContextMenuTableViewCell& cell) override;
  void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override;

 protected:
  GuideSelectViewController();

 private:
  std::vector<std::shared_ptr<GuideSummary>> guides() const;
  void buildViews();
  void observeNotifications();
  void showFirstLaunchTutorial();
  void configureCell(GuideTableCell& cell, size_t row, const std::shared_ptr<GuideSummary>& guide);
  void placeDateAndLocation(GuideTableCell& cell, const GuideSummary& guide);
  void showCover(GuideTableCell& cell, const platform::IndexPath& indexPath);
  void loadImageForGuide(const std::string& path, const platform::IndexPath& indexPath);
  void closeExpandedRow();
  void updateNoGuidesView();
  void renumberVisibleRows();
  void refreshContextMenuButton();
  void endScrolling();

  std::shared_ptr<platform::TableView> tableView_;
  std::shared_ptr<platform::View> noGuidesView_;
  std::weak_ptr<platform::View> headerContainerView_;
  std::shared_ptr<platform::View> headerHolder_;  // keeps the header while it is out of the tree
  std::shared_ptr<platform::Button> downloadGuidesButton_;
  std::shared_ptr<platform::Button> scanButton_;
  std::shared_ptr<platform::Button> getFirstGuide_;
  std::shared_ptr<platform::Label> myGuidesLabel_;
  std::shared_ptr<platform::Label> noGuidesFoundLabel_;
  std::shared_ptr<platform::Label> swipeToDelLabel_;
  std::shared_ptr<platform::Label> downloadInstructionLabel_;
  std::shared_ptr<platform::View> headerBgd_;
  std::shared_ptr<platform::View> headerBottomKeyline_;
  std::shared_ptr<platform::View> footerView_;

  // Covers by file path; a memory warning may drop them.
  std::map<std::string, std::shared_ptr<platform::Image>> coverCache_;
  // Covers of rows shown while their guide was downloading: read with the row once the download ends.
  std::set<std::string> awaitedCovers_;
  std::weak_ptr<GuideTableCell> currentGuideExpanded_;
  bool isTableViewScrolling_ = false;
  unsigned scrollTurn_ = 0;
  bool viewDidAppear_ = false;
  std::shared_ptr<platform::ViewController> storeNavigationController_;
  std::shared_ptr<GuideOpener> opener_;
  std::shared_ptr<platform::AlertView> guideDeleteAlert_;
  std::shared_ptr<platform::View> tutorialView_;
  std::shared_ptr<platform::ViewController> tutorial_;
  std::vector<std::shared_ptr<void>> observers_;
};

}  // namespace kestroval
