/*
 * Shows a feed, fetched from the address in the launch parameters, as a table of sections and
 * rows. Setup makes the table first, then the refresh header that is sized from it, and only then
 * starts the download, whose completion stores channel_ and reloads the table. The data source and
 * delegate methods read channel_, so the table is empty until a download succeeds. A pull on the
 * header and the menu item both lead to reloadTableViewDataSource. connectionID_ names the latest
 * download, so that a newer one or the destructor can stop it.
 */
#include "feeds/rss/RssViewController.h"

#include "app/screens/KTContextDrawer.h"
#include "app/screens/KTScreenShell.h"
#include "feeds/rss/KTConnection.h"
#include "feeds/rss/KTFeedStore.h"
#include "feeds/rss/RSSChannel.h"
#include "feeds/rss/RssDetailsViewController.h"
#include "feeds/rss/RssTableCell.h"
#include "feeds/rss/RssTableHeader.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "service/KTAdditions.h"
#include "ui/KTObjectLink.h"
#include "ui/KTStringAdditions.h"
#include "ui/KTTheme.h"

namespace kestroval {

std::shared_ptr<RssViewController> RssViewController::create() {
  return std::shared_ptr<RssViewController>(new RssViewController());
}

// Detaches the screen from the header and table, which others may still hold, and stops the
// download, whose result nobody would show. Each view is checked because the screen may be
// destroyed before its view was loaded.
RssViewController::~RssViewController() {
  if (refreshHeaderView_) refreshHeaderView_->setDelegate({});
  KTFeedStore::sharedStore().stopConnectionWithID(connectionID_);
  if (rssTableView_) {
    rssTableView_->setDelegate({});
    rssTableView_->setDataSource({});
  }
}

void RssViewController::loadView() {
  // The table is sized from view(), so the base class goes first.
  ModularViewController::loadView();
  const platform::Rect b = view()->bounds();
  auto self = std::static_pointer_cast<RssViewController>(shared_from_this());
  rssTableView_ = platform::TableView::create(platform::Rect(0, 0, b.size.width, b.size.height));
  rssTableView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  rssTableView_->setBackgroundColor(platform::Color::clearColor());
  rssTableView_->setDataSource(self);
  rssTableView_->setDelegate(self);
  view()->addSubview(rssTableView_);
}

void RssViewController::viewDidLoad() {
  ModularViewController::viewDidLoad();
  auto params = launchParams();
  auto source = params.find("dataSource");
  // A value that cannot be decoded is used as it stands. Without a dataSource parameter feedURL_
  // keeps its earlier value.
  if (source != params.end()) feedURL_ = decodeUrl(source->second).value_or(source->second);
  // Kept beside the address because every fetch, including later refreshes, passes it to the
  // store.
  feedOrigin_ = RemoteDocumentRule::originOfLaunchParameters(params);
  const double tableHeight = rssTableView_->bounds().size.height;
  // The header is as tall as the table and sits directly above the first row: for a table 480 high
  // it covers -480 to 0, so it shows only when the content is pulled down or inset.
  refreshHeaderView_ = platform::PullToRefreshHeader::create(
      platform::Rect(0, -tableHeight, view()->bounds().size.width, tableHeight));
  refreshHeaderView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  refreshHeaderView_->setDelegate(std::static_pointer_cast<RssViewController>(shared_from_this()));
  refreshHeaderView_->refreshLastUpdatedDate();
  refreshHeaderView_->setState(platform::PullRefreshState::Loading);
  rssTableView_->addSubview(refreshHeaderView_);
  // The loading header stays in view above the first row until the loading ends; the table starts below
  // the bar, so the navigation controller leaves its insets to the header.
  setAutomaticallyAdjustsScrollViewInsets(false);
  auto inset = rssTableView_->contentInset();
  // Inset and offset use the same amount: the inset reserves the room above the first row and the
  // negative offset scrolls to it, so the header is visible from the start.
  inset.top = platform::PullToRefreshHeader::kLoadingInset;
  rssTableView_->setContentInset(inset);
  rssTableView_->setContentOffset(platform::Point(0, -platform::PullToRefreshHeader::kLoadingInset));
  rssTableView_->setScrollsToTop(true);
  // Fetched once the header is in place: a refused address answers at once and closes it.
  fetchEntries();
}

void RssViewController::applyTheme(const KTTheme& theme) {
  if (auto c = theme.app_bgd()) view()->setBackgroundColor(*c);
}

void RssViewController::fetchEntries() {
  // The download this one replaces would otherwise still end, and possibly after this one.
  KTFeedStore::sharedStore().stopConnectionWithID(connectionID_);
  // The completion holds the screen weakly, so a running download does not keep a closed screen
  // alive; once the screen is gone the result is ignored.
  std::weak_ptr<RssViewController> weak = std::static_pointer_cast<RssViewController>(shared_from_this());
  connectionID_ = KTFeedStore::sharedStore().fetchRSSFeedWithURLCompletion(
      feedURL_, [weak](std::shared_ptr<RSSChannel> channel, std::optional<platform::Error> error) {
        auto self = weak.lock();
        if (!self) return;
        // Comes before the error check so that the header closes after a failed download as well.
        if (self->refreshHeaderView_ && self->rssTableView_) self->refreshHeaderView_->finishRefreshing(*self->rssTableView_);
        // On failure channel_ is left alone, so a refresh that fails keeps the items already
        // listed. A missing channel without an error is reported under the code for unreadable
        // content.
        if (error || !channel) {
          self->displayError(error ? error->code : KTConnection::kUnreadableCode);
          return;
        }
        self->channel_ = std::move(channel);
        self->channel_->sortedItems();
        if (self->rssTableView_) {
          self->rssTableView_->reloadData();
          self->rssTableView_->setNeedsDisplay();
        }
      },
      feedOrigin_);
}

// Chooses a pair of localization keys by error code; a code that matches neither branch keeps the
// first pair. The keys become visible text only in the alert call.
void RssViewController::displayError(int code) {
  std::string title = "RSS_INVALID_URL";
  std::string message = "RSS_ZERO_ENTRIES_PARSED";
  if (code == 101) {
    title = "RSS_CONNECTIVITY_PROBLEM";
    message = "RSS_CONNECTIVITY_PROBLEM_DESC";
  } else if (code == KTFeedStore::kInvalidURLCode) {
    title = "URL_NOT_ALLOWED_TITLE";
    message = "URL_NOT_ALLOWED_MSG";
  }
  platform::AlertView::create(platform::localizedString(title), platform::localizedString(message), {},
                              platform::localizedString("OKAY"))
      ->show();
}

void RssViewController::refreshFeed() { reloadTableViewDataSource(); }

void RssViewController::reloadTableViewDataSource() {
  // The flag is what the header gets when it asks whether loading is under way. It is set before
  // the fetch and cleared by the block posted to the main queue, which runs after the current call
  // has returned; the completion in fetchEntries closes the header on its own account.
  reloading_ = true;
  fetchEntries();
  std::weak_ptr<RssViewController> weak = std::static_pointer_cast<RssViewController>(shared_from_this());
  platform::dispatchMain([weak] {
    if (auto self = weak.lock()) self->doneLoadingTableViewData();
  });
}

void RssViewController::doneLoadingTableViewData() {
  reloading_ = false;
  // Both this and the fetch completion may run for one refresh, in either order, so neither relies
  // on being the one that closes the header.
  if (refreshHeaderView_ && rssTableView_) refreshHeaderView_->finishRefreshing(*rssTableView_);
}

void RssViewController::configureContextMenu() {
  ModularViewController::configureContextMenu();
  // The menu item is stored in this object and its action refers back to it, so a strong pointer
  // in the action would form a cycle that keeps the screen alive.
  std::weak_ptr<RssViewController> weak = std::static_pointer_cast<RssViewController>(shared_from_this());
  refreshMenuItem_ = KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconTargetSelector(
      platform::localizedString("REFRESH_FEED"), std::nullopt, std::nullopt, platform::Image::imageNamed("refresh"),
      weak, [weak](KTObjectLink&) {
        if (auto self = weak.lock()) self->refreshFeed();
      });
  // The item is created even without a drawer; it is then just not added to a menu.
  if (auto drawer = KTScreenShell::drawer())
    drawer->addShareMenuItemMenuTitleMenuItems(nullptr, title(),
                                               std::vector<std::shared_ptr<KTObjectLink>>{refreshMenuItem_});
}

// The single place where an index path becomes an item. It returns null when there is no channel
// or when the section or row is negative or past the end, so callers can pass paths unchecked but
// must test the result.
std::shared_ptr<RSSItem> RssViewController::itemAtIndexPath(const platform::IndexPath& path) const {
  if (!channel_) return nullptr;
  const auto& sections = channel_->sortedItems();
  // The negative test has to come before the cast, which would turn -1 into a huge unsigned
  // number.
  if (path.section < 0 || static_cast<size_t>(path.section) >= sections.size()) return nullptr;
  const auto& rows = sections[static_cast<size_t>(path.section)];
  if (path.row < 0 || static_cast<size_t>(path.row) >= rows.size()) return nullptr;
  return rows[static_cast<size_t>(path.row)];
}

double RssViewController::rowHeightForTitle(const std::optional<std::string>& title, double tableWidth) {
  if (!title) return kMinimumRowHeight;
  // Measures the title in the cell's title font at the table width less 35, so 285 for a table 320
  // wide. A height up to 18, one line, gives the minimum row; 34 would give 34 + 40 = 74.
  auto size = ktSizeWithFontConstrainedToSize(*title, platform::Font::fontWithName("HelveticaNeue-Medium", 14),
                                              platform::Size(tableWidth - 35, 1e6));
  return size.height <= 18 ? kMinimumRowHeight : size.height + 40;
}

int RssViewController::numberOfSectionsInTableView(platform::TableView&) {
  return channel_ ? static_cast<int>(channel_->sortedItems().size()) : 0;
}

int RssViewController::tableViewNumberOfRowsInSection(platform::TableView&, int section) {
  if (!channel_) return 0;
  const auto& sections = channel_->sortedItems();
  if (section < 0 || static_cast<size_t>(section) >= sections.size()) return 0;
  return static_cast<int>(sections[static_cast<size_t>(section)].size());
}

std::shared_ptr<platform::TableViewCell> RssViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& path) {
  // The cast gives null both when no cell is waiting for reuse and when the cell is of another
  // type; either way a new one is made at the table's width.
  auto cell = std::dynamic_pointer_cast<RssTableCell>(table.dequeueReusableCellWithIdentifier(RssTableCell::kReuseIdentifier));
  if (!cell) cell = RssTableCell::create(table.bounds().size.width);
  if (auto item = itemAtIndexPath(path)) {
    cell->layoutWithAndSubtitleAndImageURLHasImages(item->title().value_or(""), item->publicationTime(),
                                                    item->imageURL(), item->hasImages());
  }
  return cell;
}

std::optional<double> RssViewController::tableViewHeightForHeaderInSection(platform::TableView&, int section) {
  // The first row stands for its whole section: its date is the section's heading. A section
  // without rows, or whose first item has no date, gets height 0 and so no header view.
  auto first = itemAtIndexPath(platform::IndexPath::indexPathForRowInSection(0, section));
  auto day = first ? first->displayDate() : std::nullopt;
  return day && !day->empty() ? kSectionHeaderHeight : 0;
}

std::shared_ptr<platform::View> RssViewController::tableViewViewForHeaderInSection(platform::TableView& table,
                                                                                   int section) {
  // Asks the height method rather than testing the date again, so that the height and the presence
  // of a view cannot disagree.
  const double height = tableViewHeightForHeaderInSection(table, section).value_or(0);
  if (height <= 0) return nullptr;
  auto header = RssTableHeader::create(platform::Rect(0, 0, table.bounds().size.width, height));
  auto first = itemAtIndexPath(platform::IndexPath::indexPathForRowInSection(0, section));
  header->timeLabel()->setText(first ? first->displayDate().value_or("") : "");
  header->applyTheme();
  return header;
}

std::optional<double> RssViewController::tableViewHeightForRowAtIndexPath(platform::TableView& table,
                                                                          const platform::IndexPath& path) {
  auto item = itemAtIndexPath(path);
  // A path without an item is treated like an item without a title and gets the minimum height.
  return rowHeightForTitle(item ? item->title() : std::nullopt, table.bounds().size.width);
}

void RssViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) {
  if (auto item = itemAtIndexPath(path)) {
    auto details = RssDetailsViewController::initWithRssEntry(item);
    // Outside a navigation controller there is nowhere to push, and the details screen is simply
    // released.
    if (auto nav = navigationController()) nav->pushViewControllerAnimated(details, true);
  }
  // Runs whether or not an item was found, so the row does not stay highlighted when the user
  // comes back.
  table.deselectRowAtIndexPathAnimated(path, false);
}

// The header receives no scroll events itself; it follows the pull only because this method and
// the drag-end one below pass the table's events on. Both can be called before viewDidLoad has
// made the header, hence the checks.
void RssViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
  if (refreshHeaderView_) refreshHeaderView_->scrollViewDidScroll(scrollView);
}

void RssViewController::scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool) {
  if (refreshHeaderView_) refreshHeaderView_->scrollViewDidEndDragging(scrollView);
}

void RssViewController::pullToRefreshHeaderDidTriggerRefresh(platform::PullToRefreshHeader&) {
  reloadTableViewDataSource();
}

bool RssViewController::pullToRefreshHeaderDataSourceIsLoading(platform::PullToRefreshHeader&) { return reloading_; }

std::optional<platform::Date> RssViewController::pullToRefreshHeaderDataSourceLastUpdated(platform::PullToRefreshHeader&) {
  return platform::Date::now();
}

}  // namespace kestroval
