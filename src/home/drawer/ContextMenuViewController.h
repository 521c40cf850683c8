#pragma once
// The list inside the context-menu drawer: titled groups of link rows in a fixed order (the user, the
// open guide, sharing the guide, then the group of the screen on view), a push-messages switch row
// below the list, and the open guide's blurred cover behind it. Built in full when a guide opens,
// emptied of its guide groups when it closes, rebuilt in part when the user or the guide's state
// changes, and given its screen group by each screen as it comes on view.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "home/drawer/ContextMenuGroup.h"
#include "home/drawer/ContextMenuProtocol.h"
#include "platform/kit/TableView.h"
#include "platform/kit/ViewController.h"
#include "ui/BorrowedNavigationBar.h"

namespace platform {
class ImageView;
struct Notification;
}  // namespace platform

namespace kestroval {

class ContextMenuCell;
class Guide;
class KTObjectLink;

class ContextMenuViewController : public platform::ViewController,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate,
                                  public ContextMenuProtocol {
 public:
  using Link = std::shared_ptr<KTObjectLink>;
  using Links = std::vector<Link>;
  using Group = std::shared_ptr<ContextMenuGroup>;
  static constexpr double kRowHeight = 50;
  static constexpr double kHeadingHeight = 20;
  static constexpr double kShareTransitionDuration = 0.25;
  // The tablet's popover: its usual height, and what it keeps clear of the screen's edges when it grows.
  static constexpr double kTabletPopoverHeight = 550;
  static constexpr double kTabletPopoverScreenMargin = 80;
  static constexpr double kTabletPopoverBottomMargin = 10;

  ContextMenuViewController();
  ~ContextMenuViewController() override;

  // Positions of the groups in the menu, computed on every use.
  int userGroupIndex() const;
  int guideGroupIndex() const;
  int shareGroupIndex() const;
  int moduleGroupIndex() const;

  const std::vector<Group>& menuItems() const { return menuItems_; }
  std::shared_ptr<ContextMenuProtocol> ctxDelegate() const { return ctxDelegate_.lock(); }
  void setCtxDelegate(std::weak_ptr<ContextMenuProtocol> delegate) { ctxDelegate_ = std::move(delegate); }
  bool enableSharing() const { return enableSharing_; }

  void loadMenu();
  virtual void refreshMenu();
  void removeAllGuideMenuItems();
  void clearMenu();
  void addShareMenuItemMenuTitleMenuItems(const Link& share, const std::optional<std::string>& title,
                                          const std::optional<Links>& rows);
  void addMenuItemsWithGroupTitle(const Links& rows, const std::string& title);
  void addMenuItemsWithGroupTitleAtIndex(const Links& rows, const std::string& title, int index);
  bool isContextMenuEmpty() const { return menuItems_.empty(); }
  void setLastUpdatedAuto();
  void setLastUpdated(const std::string& text);
  void refreshPushToggleView();
  // On a tablet: the popover grows from its 550 points to show every row above the push-messages bar.
  void fitTabletPopover(bool withPushRow);
  std::shared_ptr<platform::TableViewCell> getSelectedTableCell() const;
  std::shared_ptr<platform::TableView> tableView() const { return tableView_; }
  std::shared_ptr<ContextMenuCell> togglePushCell() const { return togglePushCell_; }
  std::shared_ptr<platform::ImageView> blurredCover() const { return blurredCover_; }
  std::shared_ptr<platform::ViewController> contextMenuShareViewController() const { return shareSheet_; }

  // Row actions.
  void launchGuideShareView();
  void launchUserLogin();
  void launchUserSettings();
  void launchCardsList();
  void launchConnectionsList();

  void loadView() override;
  void viewDidLoad() override;
  // The drawer's menu hides the bar of its stack while it shows, and gives it back as found.
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidAppear(bool animated) override;
  unsigned supportedInterfaceOrientations() const override;

  int numberOfSectionsInTableView(platform::TableView&) override;
  int tableViewNumberOfRowsInSection(platform::TableView&, int section) override;
  std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView&,
                                                                          const platform::IndexPath&) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
  std::optional<double> tableViewHeightForHeaderInSection(platform::TableView&, int) override;
  std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView&, int section) override;
  void tableViewDidSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;

 private:
  static std::shared_ptr<Guide> openGuide();
  void loadUserMenu();
  void loadUserLoginMenu();
  void loadGlobalMenu();
  void loadShareMenu();
  void loadUserGroup();
  void removeUserMenu();
  void removeGlobalMenu();
  void removeVcMenu();
  void removeShare();
  void addShare(const Link& share);
  void insertGroup(Group group, int index);
  void removeGroupsOfKind(ContextMenuGroup::Kind kind);
  Group groupOfKind(ContextMenuGroup::Kind kind) const;
  void observeUserChanges();
  std::function<void(const platform::Notification&)> refreshOnNotice();
  void presentAccountScreen(const std::shared_ptr<platform::ViewController>& screen);
  Link userRow(const std::string& title, const char* icon, void (ContextMenuViewController::*action)());
  Link guideURLRow(const std::string& titleKey, const char* icon, const char* action, bool animated,
                   std::optional<std::string> subtitle = std::nullopt);
  Links plannerRows(int guideId);

  std::shared_ptr<platform::TableView> tableView_;
  std::vector<Group> menuItems_;
  std::weak_ptr<ContextMenuProtocol> ctxDelegate_;
  bool enableSharing_ = false;
  std::shared_ptr<platform::ImageView> blurredCover_;
  std::shared_ptr<ContextMenuCell> togglePushCell_;
  std::shared_ptr<platform::ViewController> shareSheet_;
  std::shared_ptr<void> connectionsObserver_;
  std::shared_ptr<void> profileObserver_;
  std::shared_ptr<void> refreshObserver_;
  BorrowedNavigationBar bar_;
};

}  // namespace kestroval
