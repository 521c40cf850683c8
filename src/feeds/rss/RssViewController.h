#pragma once
// A guide's feed ("rss" links, the address in "dataSource"): its items newest first in one section per
// day, with a pull to refresh and a refresh row in the context menu. A failed fetch shows an alert and
// leaves the items shown before; a new fetch stops the one still running, so the list shows the last
// fetch asked for. Leaving the screen stops its download.
#include <memory>
#include <optional>
#include <string>

#include "app/RemoteDocumentRule.h"
#include "app/screens/ModularViewController.h"
#include "platform/kit/PullToRefreshHeader.h"
#include "platform/kit/TableView.h"

namespace kestroval {

class RSSChannel;
class RSSItem;
class KTObjectLink;

class RssViewController : public ModularViewController,
                          public platform::TableViewDataSource,
                          public platform::TableViewDelegate,
                          public platform::PullToRefreshHeaderDelegate {
 public:
  static constexpr double kSectionHeaderHeight = 20;
  static constexpr double kMinimumRowHeight = 58;

  static std::shared_ptr<RssViewController> create();
  ~RssViewController() override;

  void fetchEntries();
  void refreshFeed();
  void displayError(int code);
  void reloadTableViewDataSource();
  void doneLoadingTableViewData();

  const std::string& feedURL() const { return feedURL_; }
  const std::string& connectionID() const { return connectionID_; }
  std::shared_ptr<RSSChannel> channel() const { return channel_; }
  bool reloading() const { return reloading_; }
  std::shared_ptr<platform::TableView> rssTableView() const { return rssTableView_; }
  std::shared_ptr<platform::PullToRefreshHeader> refreshHeaderView() const { return refreshHeaderView_; }
  std::shared_ptr<KTObjectLink> refreshMenuItem() const { return refreshMenuItem_; }
  // The item of a row; none outside the sections.
  std::shared_ptr<RSSItem> itemAtIndexPath(const platform::IndexPath& path) const;
  // The row height of a title in a table of that width.
  static double rowHeightForTitle(const std::optional<std::string>& title, double tableWidth);

  void loadView() override;
  void viewDidLoad() override;
  void applyTheme(const KTTheme& theme) override;
  void configureContextMenu() override;
  bool canSwipeBodyToRevealContextMenu() const override { return true; }

  int numberOfSectionsInTableView(platform::TableView& table) override;
  int tableViewNumberOfRowsInSection(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& table,
                                                                         const platform::IndexPath& path) override;
  std::optional<double> tableViewHeightForHeaderInSection(platform::TableView& table, int section) override;
  std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView& table, int section) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView& table,
                                                        const platform::IndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
  void scrollViewDidScroll(platform::ScrollView& scrollView) override;
  void scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool decelerate) override;

  void pullToRefreshHeaderDidTriggerRefresh(platform::PullToRefreshHeader& header) override;
  bool pullToRefreshHeaderDataSourceIsLoading(platform::PullToRefreshHeader& header) override;
  std::optional<platform::Date> pullToRefreshHeaderDataSourceLastUpdated(platform::PullToRefreshHeader& header) override;

 protected:
  RssViewController() = default;

 private:
  std::string feedURL_;
  // A feed named by a link from outside the application is held to the stricter rule.
  RemoteDocumentRule::Origin feedOrigin_ = RemoteDocumentRule::Origin::OutsideLink;
  std::string connectionID_;
  std::shared_ptr<RSSChannel> channel_;
  bool reloading_ = false;
  std::shared_ptr<platform::TableView> rssTableView_;
  std::shared_ptr<platform::PullToRefreshHeader> refreshHeaderView_;
  std::shared_ptr<KTObjectLink> refreshMenuItem_;
};

}  // namespace kestroval
