/*
 * Shows a person's connections as two tables side by side in a locked-down scroll view, the active
 * ones and the received requests, with tabs to slide between them and a search over both. A load
 * goes from the store through reloadData to applyUsers, which splits the records by state into
 * current_ and pending_ and then refreshes the tables on the main thread. A search runs on its own
 * queue and comes back through applySearchResults, where a number drops outdated answers. One set
 * of table callbacks serves both lists and the search results, telling them apart by the table's
 * address. loadView must have run before the other view methods touch the tables.
 */
#include "people/connections/ConnectionsListViewController.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "accounts/AccountScreenSupport.h"
#include "data/SQLManager.h"
#include "people/cards/EditCardViewController.h"
#include "people/cards/ShareCardsViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/OperationQueue.h"
#include "people/connections/ConnectionNameMatch.h"
#include "platform/kit/ProgressOverlay.h"
#include "platform/kit/SearchBar.h"
#include "ui/KTSearchDisplayController.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/Window.h"
#include "service/KTSessionShell.h"
#include "service/KTUserActions.h"
#include "service/KTUserStore.h"
#include "ui/KTBadge.h"
#include "ui/KTLockableScrollView.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

namespace {

constexpr double kTabSlideDuration = 0.3;
constexpr double kEmptyFadeDuration = 0.3;
// The index strip lists the whole alphabet, whether or not a letter has a section;
// sectionForSectionIndexTitle finds where a letter without one leads.
const char* const kIndexLetters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                     "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};

// The view starts fully transparent and updateEmptyViews fades it in. It covers the table's page,
// so it must not take touches, or pulling and tapping the table beneath it would stop working.
std::shared_ptr<platform::View> makeEmptyView(const platform::Rect& frame, const std::string& textKey) {
  auto view = platform::View::create(frame);
  view->setAlpha(0);
  view->setUserInteractionEnabled(false);
  auto label = platform::Label::create(platform::Rect(20, 40, frame.size.width - 40, 60));
  // applyTheme finds the label by this tag to colour it; the two numbers must stay equal.
  label->setTag(7321);
  label->setNumberOfLines(0);
  label->setTextAlignment(platform::TextAlignment::Center);
  label->setFont(platform::Font::fontWithName("HelveticaNeue", 16));
  label->setBackgroundColor(platform::Color::clearColor());
  label->setText(platform::localizedString(textKey));
  view->addSubview(label);
  return view;
}

// A tab looks the same while pressed and once chosen, because Highlighted and Selected share one
// image. An image that can't be found is skipped and leaves that state without a background.
std::shared_ptr<platform::Button> makeTab(const platform::Rect& frame, const char* image, const char* highlighted) {
  auto tab = platform::Button::create(frame);
  if (auto normal = platform::Image::imageNamed(image)) {
    tab->setBackgroundImageForState(normal->stretchableImageWithLeftCapWidthTopCapHeight(14, 10), platform::ControlState::Normal);
  }
  if (auto lit = platform::Image::imageNamed(highlighted)) {
    auto stretched = lit->stretchableImageWithLeftCapWidthTopCapHeight(14, 10);
    tab->setBackgroundImageForState(stretched, platform::ControlState::Highlighted);
    tab->setBackgroundImageForState(stretched, platform::ControlState::Selected);
  }
  tab->titleLabel()->setFont(platform::Font::fontWithName("HelveticaNeue-Medium", 14));
  return tab;
}

}  // namespace

ConnectionsListViewController::ConnectionsListViewController() : searchQueue_(std::make_unique<platform::OperationQueue>()) {}

// A search block holds a weak reference and the shared counter, so it can outlast this object.
// Dropping the numbers makes a block that has not yet begun its work return early, and cancelling
// clears what is still queued.
ConnectionsListViewController::~ConnectionsListViewController() {
  latestSearch_.dropAll();
  searchQueue_->cancelAllOperations();
}

// The object has to be owned by a shared_ptr from the start, since loadView and the loading
// methods call shared_from_this.
std::shared_ptr<ConnectionsListViewController> ConnectionsListViewController::create() {
  return std::shared_ptr<ConnectionsListViewController>(new ConnectionsListViewController());
}

// Stacks three bands: the search bar at 0, the tabs at kTabHeight and the container from 2 *
// kTabHeight down to the bottom. Texts and pull-to-refresh headers follow in viewDidLoad, which
// relies on the views made here.
void ConnectionsListViewController::loadView() {
  const platform::Size size = accountContentSize();
  const double w = size.width;
  auto root = platform::View::create(platform::Rect(0, 0, w, size.height));
  root->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  setView(root);
  auto self = std::static_pointer_cast<ConnectionsListViewController>(shared_from_this());
  // The tab buttons belong to this controller and keep their actions, so a strong reference in an
  // action would form a cycle and the controller would never be freed.
  std::weak_ptr<ConnectionsListViewController> weak = self;

  searchBar_ = platform::SearchBar::create(platform::Rect(0, 0, w, kTabHeight));
  searchBar_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  root->addSubview(searchBar_);
  searchController_ = KTSearchDisplayController::create(searchBar_, self);
  searchController_->setDelegate(std::static_pointer_cast<platform::SearchDisplayDelegate>(self));
  searchController_->setSearchResultsDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
  searchController_->setSearchResultsDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));

  tabView_ = platform::View::create(platform::Rect(0, kTabHeight, w, kTabHeight));
  tabView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  // The two tabs meet in the middle with 10 left free at each side: at a width of 320 the left one
  // runs from 10 to 160 and the right one from 160 to 310.
  currentButton_ = makeTab(platform::Rect(10, 6, w / 2 - 10, kTabHeight - 12), "header-tab-bgd-left", "header-tab-bgd-left-highlight");
  pendingButton_ = makeTab(platform::Rect(w / 2, 6, w / 2 - 10, kTabHeight - 12), "header-tab-bgd-right", "header-tab-bgd-right-highlight");
  currentButton_->addTargetActionForControlEvents([weak](platform::Control&) { if (auto s = weak.lock()) s->setConnectionListType(kCurrent); },
                                                  platform::ControlEvents::TouchUpInside);
  pendingButton_->addTargetActionForControlEvents([weak](platform::Control&) { if (auto s = weak.lock()) s->setConnectionListType(kIncoming); },
                                                  platform::ControlEvents::TouchUpInside);
  tabView_->addSubview(currentButton_);
  tabView_->addSubview(pendingButton_);
  // Lies over the right end of the pending tab: at a width of 320 it spans 280 to 300, inside a
  // tab that ends at 310. It is added after the tabs so that it is drawn above them.
  badge_ = KTBadge::create(platform::Rect(w - 40, 13, 20, 18));
  badge_->setHidden(true);
  tabView_->addSubview(badge_);
  root->addSubview(tabView_);

  container_ = KTLockableScrollView::create(platform::Rect(0, 2 * kTabHeight, w, size.height - 2 * kTabHeight));
  container_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  // Dragging must not move between the pages, or the page shown could differ from
  // connectionListType_ and the selected tab. Offsets set by adjustScrollView do the moving.
  container_->setScrollEnabled(false);
  root->addSubview(container_);
  const platform::Rect page(0, 0, w, size.height - 2 * kTabHeight);
  currentTable_ = platform::TableView::create(page);
  // Starts one page width to the right, which is the offset adjustScrollView slides to for the
  // incoming list.
  incomingTable_ = platform::TableView::create(platform::Rect(w, 0, w, page.size.height));
  for (const auto& table : {currentTable_, incomingTable_}) {
    table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    table->registerClassForCellReuseIdentifier([](const std::string&) { return ConnectionTableCell::create(); },
                                               ConnectionTableCell::kReuseIdentifier);
    table->setDataSource(self);
    table->setDelegate(self);
  }
  // The incoming page joins the container when it is first chosen: the list opens laying out only the rows
  // a person sees.
  container_->addSubview(currentTable_);
  // Room for both pages is reserved now, although the second is not yet a subview: a width of 320
  // gives a content width of 640.
  container_->setContentSize({2 * w, page.size.height});
  noCurrentView_ = makeEmptyView(page, "NO_CURRENT_CONNECTIONS");
  noPendingView_ = makeEmptyView(page, "NO_PENDING_CONNECTIONS");
  // As subviews of the tables, the empty texts slide along with their pages.
  currentTable_->addSubview(noCurrentView_);
  incomingTable_->addSubview(noPendingView_);
}

void ConnectionsListViewController::viewDidLoad() {
  ModalViewController::viewDidLoad();
  auto self = std::static_pointer_cast<ConnectionsListViewController>(shared_from_this());
  setTitle(platform::localizedString("MY_CONNECTIONS"));
  searchBar_->setPlaceholder(platform::localizedString("SEARCH_CONNECTIONS"));
  currentButton_->setTitleForState(platform::localizedString("CURRENT"), platform::ControlState::Normal);
  pendingButton_->setTitleForState(platform::localizedString("INCOMING"), platform::ControlState::Normal);
  // Sets the type and the tab flags directly instead of calling setConnectionListType, which would
  // do nothing for an unchanged type and would otherwise animate a slide.
  connectionListType_ = kCurrent;
  currentButton_->setSelected(true);
  pendingButton_->setSelected(false);
  // Puts a header as tall as the table directly above its first row, so it comes into sight when
  // the table is pulled down. For a table 400 high the header runs from -400 to 0.
  auto makeHeader = [&](const std::shared_ptr<platform::TableView>& table) {
    auto header = platform::PullToRefreshHeader::create(
        platform::Rect(0, -table->bounds().size.height, table->bounds().size.width, table->bounds().size.height));
    header->setDelegate(self);
    table->addSubview(header);
    header->refreshLastUpdatedDate();
    table->setScrollsToTop(true);
    return header;
  };
  currentRefresh_ = makeHeader(currentTable_);
  incomingRefresh_ = makeHeader(incomingTable_);
  std::weak_ptr<ConnectionsListViewController> weak = self;
  navigationItem()->setRightBarButtonItem(makeAccountBarButton(platform::localizedString("DONE"), false, [weak] {
    if (auto s = weak.lock()) s->done();
  }));
}

// Each colour is optional, and one the theme lacks leaves the present colour alone. It reads the
// tabs and empty views, so loadView must have built them.
void ConnectionsListViewController::applyTheme(const KTTheme& theme) {
  if (auto c = theme.app_bgd()) view()->setBackgroundColor(*c);
  if (auto c = theme.header_bgd_transparent()) tabView_->setBackgroundColor(*c);
  for (const auto& tab : {currentButton_, pendingButton_}) {
    if (auto c = theme.header_text_main()) tab->setTitleColorForState(*c, platform::ControlState::Normal);
  }
  for (const auto& empty : {noCurrentView_, noPendingView_}) {
    if (auto label = std::dynamic_pointer_cast<platform::Label>(empty->viewWithTag(7321))) {
      if (auto c = theme.text_sub1()) label->setTextColor(*c);
    }
  }
}

void ConnectionsListViewController::viewWillAppear(bool animated) {
  ModalViewController::viewWillAppear(animated);
  // Shows what the store has cached, without a pull. The container is then placed on the chosen
  // page without a slide, as the screen is only just coming up.
  reloadData(true);
  adjustScrollView(false);
}

// Finishes the detour begun in shareCardCreateCardWithConnection: once this screen is back, the
// card chooser opens again for the remembered connection. It waits for this call because
// acceptConnection shows the chooser in the view's window and shows nothing without one.
void ConnectionsListViewController::viewDidAppear(bool animated) {
  ModalViewController::viewDidAppear(animated);
  if (popupShareOnAppear_ && shareConnection_) {
    // Cleared before the chooser opens, so later appearances don't bring it up again.
    popupShareOnAppear_ = false;
    acceptConnection(*shareConnection_);
  }
}

void ConnectionsListViewController::done() {
  if (auto& refresh = KTSessionShell::shared().refreshMenu) refresh();
  dismiss();
}

// The share overlay sits in the window and not in this controller's view, so it would stay on
// screen if it were not removed first.
void ConnectionsListViewController::dismiss() {
  removeShareOverlay();
  ModalViewController::dismiss();
}

// Runs one load at a time: a call made while another is under way is dropped, not queued. With
// cacheOnly the first answer ends the load; without it a cached answer may come first and the load
// stays open for the later one.
void ConnectionsListViewController::reloadData(bool cacheOnly) {
  if (isLoading_) return;
  isLoading_ = true;
  // Numbers the loads, so that an answer belonging to an earlier load is ignored once a newer one
  // has begun. If load 4 answers again while load 5 runs, 4 differs from loadTurn_ and nothing
  // happens.
  const unsigned turn = ++loadTurn_;
  std::weak_ptr<ConnectionsListViewController> weak = std::static_pointer_cast<ConnectionsListViewController>(shared_from_this());
  KTUserStore::sharedStore().getUserConnectionRecordsCompletion(
      cacheOnly, [weak, turn, cacheOnly](std::vector<KTUserConnection> connections, bool cached, const platform::Error* error) {
        auto self = weak.lock();
        if (!self || turn != self->loadTurn_) return;
        // A failed load leaves both lists as they were, but it must still end the loading state,
        // or later reloads would be dropped and the headers would go on spinning.
        if (error) {
          self->finishLoading();
          return;
        }
        self->applyUsers(std::move(connections));
        // A cached answer to a full reload is shown at once, yet isLoading_ stays set and the
        // headers keep turning until the answer that is not cached arrives.
        if (cached && !cacheOnly) return;
        self->finishLoading();
      });
}

// Splits the records by state: active ones go to current_, inbound ones to pending_, and records
// in another state appear in neither list. Both are built aside and then moved in whole, so no
// half-filled list is ever stored.
void ConnectionsListViewController::applyUsers(std::vector<KTUserConnection> connections) {
  ConnectionSections current;
  ConnectionSections pending;
  int incoming = 0;
  // The store's records come in the list's order. They stay where the store put them: each row shares
  // the whole list's ownership and points at its own record, so a load makes no copy and no allocation a
  // person.
  auto records = std::make_shared<std::vector<KTUserConnection>>(std::move(connections));
  for (auto& record : *records) {
    if (record.state == KTUserConnection::kStateActive) {
      // This shared_ptr owns the vector but points at one element. The vector must therefore not
      // grow or shrink from here on, as that could move the elements, and a single row still held
      // keeps all the records alive.
      current.add(std::shared_ptr<KTUserConnection>(records, &record));
    } else if (record.state == KTUserConnection::kStateInbound) {
      pending.add(std::shared_ptr<KTUserConnection>(records, &record));
      ++incoming;
    }
  }
  current_ = std::move(current);
  pending_ = std::move(pending);
  std::weak_ptr<ConnectionsListViewController> weak = std::static_pointer_cast<ConnectionsListViewController>(shared_from_this());
  // Views are touched on the main thread. The controller may be gone by the time the block runs,
  // hence the weak reference; the count travels by value.
  platform::dispatchMain([weak, incoming] {
    auto self = weak.lock();
    if (!self) return;
    self->showIncomingCount(incoming);
    self->currentTable_->reloadData();
    self->incomingTable_->reloadData();
    self->updateEmptyViews();
  });
}

void ConnectionsListViewController::showIncomingCount(int count) {
  if (count > 0) {
    // Compares with the old value, so it must come before setBadgeValue. Going from 2 to 3
    // animates and 3 to 3 does not. Hiding keeps the value, so 3, then none, then 3 again appears
    // without animation.
    badge_->setShouldAnimate(badge_->badgeValue() != count);
    badge_->setBadgeValue(count);
    badge_->setHidden(false);
  } else {
    badge_->setHidden(true);
  }
}

// Ends the turning of both headers, since a pull on one also sets the other to loading. The
// headers exist from viewDidLoad on, hence the null checks.
void ConnectionsListViewController::finishLoading() {
  isLoading_ = false;
  if (currentRefresh_) currentRefresh_->finishRefreshing(*currentTable_);
  if (incomingRefresh_) incomingRefresh_->finishRefreshing(*incomingTable_);
}

// Choosing the page already shown does nothing. Otherwise the type is stored first, because
// adjustScrollView reads it to find its target.
void ConnectionsListViewController::setConnectionListType(int type) {
  if (type == connectionListType_) return;
  connectionListType_ = type;
  (type == kCurrent ? currentButton_ : pendingButton_)->setHighlighted(false);
  currentButton_->setSelected(type == kCurrent);
  pendingButton_->setSelected(type == kIncoming);
  // Has to happen before the slide, or the container would move to a blank page. After the first
  // time the table has a superview and is left in place.
  if (type == kIncoming && !incomingTable_->superview()) container_->addSubview(incomingTable_);
  adjustScrollView(true);
}

// Brings the container to the page of connectionListType_, keeping its vertical offset: x is 0 for
// the current list and one table width for the incoming one, so 320 for a table 320 wide.
void ConnectionsListViewController::adjustScrollView(bool animated) {
  // Lifts the lock that a starting search puts on the container, so that the new offset can be
  // set.
  container_->setContentOffsetLocked(false);
  const platform::Point target{connectionListType_ == kCurrent ? 0 : currentTable_->frame().size.width, container_->contentOffset().y};
  if (container_->contentOffset() == target) return;
  std::weak_ptr<KTLockableScrollView> container = container_;
  if (animated) {
    platform::View::animateWithDuration(kTabSlideDuration, [container, target] {
      if (auto c = container.lock()) c->setContentOffset(target);
    });
  } else {
    container_->setContentOffset(target);
  }
}

// Fades each empty text in or out according to whether its list has sections. A view already at
// the wanted alpha is skipped, so a reload that changes nothing starts no animation.
void ConnectionsListViewController::updateEmptyViews() {
  auto fade = [](const std::shared_ptr<platform::View>& view, bool empty) {
    const double alpha = empty ? 1 : 0;
    if (view->alpha() == alpha) return;
    std::weak_ptr<platform::View> weak = view;
    platform::View::animateWithDuration(kEmptyFadeDuration, [weak, alpha] {
      if (auto v = weak.lock()) v->setAlpha(alpha);
    });
  };
  fade(noCurrentView_, current_.sections.empty());
  fade(noPendingView_, pending_.sections.empty());
}

// Returns null for a table that is neither of the two lists, which callers must check. The pointer
// leads to a member whose contents change with the next load, so it is for immediate use.
const ConnectionSections* ConnectionsListViewController::sectionsOf(const platform::TableView& table) const {
  if (&table == currentTable_.get()) return &current_;
  if (&table == incomingTable_.get()) return &pending_;
  return nullptr;
}

// Decides by exclusion: whatever is not one of the two lists counts as the search table. A further
// table served by this controller would be taken for search results.
bool ConnectionsListViewController::isSearchTable(const platform::TableView& table) const {
  return &table != currentTable_.get() && &table != incomingTable_.get();
}

// A group without hits is left out, so section numbers depend on the results: with no incoming
// hits and three active ones, section 0 is CURRENT. The row pointers lead into the result members
// and go stale when those are replaced, so each callback asks afresh.
std::vector<std::pair<std::string, const ConnectionsListViewController::Rows*>> ConnectionsListViewController::searchSections() const {
  std::vector<std::pair<std::string, const Rows*>> sections;
  if (incomingSearchResults_ && !incomingSearchResults_->empty()) sections.emplace_back(platform::localizedString("INCOMING"), &*incomingSearchResults_);
  if (activeSearchResults_ && !activeSearchResults_->empty()) sections.emplace_back(platform::localizedString("CURRENT"), &*activeSearchResults_);
  return sections;
}

int ConnectionsListViewController::numberOfSectionsInTableView(platform::TableView& table) {
  if (isSearchTable(table)) return static_cast<int>(searchSections().size());
  auto sections = sectionsOf(table);
  return sections ? static_cast<int>(sections->sections.size()) : 0;
}

// A section outside the present data counts as having no rows, so an index from before a change
// can't read past the end.
int ConnectionsListViewController::tableViewNumberOfRowsInSection(platform::TableView& table, int section) {
  if (isSearchTable(table)) {
    auto found = searchSections();
    return section >= 0 && section < static_cast<int>(found.size()) ? static_cast<int>(found[section].second->size()) : 0;
  }
  auto sections = sectionsOf(table);
  if (!sections || section < 0 || section >= static_cast<int>(sections->sections.size())) return 0;
  return static_cast<int>(sections->sections[section].second.size());
}

std::shared_ptr<platform::TableViewCell> ConnectionsListViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<ConnectionTableCell>(table.dequeueReusableCellWithIdentifier(ConnectionTableCell::kReuseIdentifier));
  if (!cell) cell = ConnectionTableCell::create();
  const Rows* found = nullptr;
  if (isSearchTable(table)) {
    auto hits = searchSections();
    // The hits list ends with this block, but found points at the rows in the result member, which
    // remain.
    if (path.section < static_cast<int>(hits.size())) found = hits[path.section].second;
  } else if (auto sections = sectionsOf(table); sections && path.section < static_cast<int>(sections->sections.size())) {
    found = &sections->sections[path.section].second;
  }
  // The table needs a cell even for a path the data no longer has, so it gets one that has not
  // been filled in here.
  if (!found || path.row >= static_cast<int>(found->size())) return cell;
  const auto& rows = *found;
  // The last row of a section shows no bottom border: with three rows, row 2 gives 2 + 1 == 3 and
  // hides it. The flag is set for each filled row because reused cells carry the earlier one.
  cell->bottomBorderImageView()->setHidden(path.row + 1 == static_cast<int>(rows.size()));
  cell->setUserConnection(rows[path.row]);
  cell->setDelegate(std::static_pointer_cast<ConnectionsListViewController>(shared_from_this()));
  // Rows leave room at the right exactly when the table shows the index strip, so both follow from
  // the same call.
  cell->setShouldPadForSectionIndices(!sectionIndexTitlesForTableView(table).empty());
  return cell;
}

// The strip belongs to the current list alone, and only once that has kIndexMinimumSections
// sections; an empty list means no strip.
std::vector<std::string> ConnectionsListViewController::sectionIndexTitlesForTableView(platform::TableView& table) {
  if (&table != currentTable_.get() || static_cast<int>(current_.sections.size()) < kIndexMinimumSections) return {};
  return std::vector<std::string>(std::begin(kIndexLetters), std::end(kIndexLetters));
}

// Keeps the result within the existing sections. With five sections the last is 4, so a position
// of 5 becomes 4. With none the last is -1, and the outer max turns that into 0.
int ConnectionsListViewController::sectionForSectionIndexTitle(const std::string& letter) const {
  const int last = static_cast<int>(current_.sections.size()) - 1;
  return std::max(0, std::min(current_.sectionForKey(letter), last));
}

// Gives no header for a section that is gone. Search sections are titled by their group, list
// sections by their key. The text colour is the theme's if there is one with that colour, and the
// label's own otherwise.
std::shared_ptr<platform::View> ConnectionsListViewController::tableViewViewForHeaderInSection(platform::TableView& table, int section) {
  std::string title;
  if (isSearchTable(table)) {
    auto hits = searchSections();
    if (section >= static_cast<int>(hits.size())) return nullptr;
    title = hits[section].first;
  } else {
    auto sections = sectionsOf(table);
    if (!sections || section >= static_cast<int>(sections->sections.size())) return nullptr;
    title = sections->sections[section].first;
  }
  auto header = platform::View::create(platform::Rect(0, 0, table.bounds().size.width, kSectionHeaderHeight));
  header->setBackgroundColor(platform::Color::fromRGB255(226, 230, 233));
  auto label = platform::Label::create(platform::Rect(10, 0, table.bounds().size.width - 20, kSectionHeaderHeight));
  label->setFont(platform::Font::systemFontOfSize(12));
  label->setBackgroundColor(platform::Color::clearColor());
  label->setText(title);
  if (auto theme = KTThemeManager::sharedManager().currentTheme()) {
    if (auto c = theme->row_header_title()) label->setTextColor(*c);
  }
  header->addSubview(label);
  return header;
}

// Opens the profile of an active connection. The selection is cleared first, so a row that opens
// nothing, such as a received request, doesn't stay marked.
void ConnectionsListViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) {
  table.deselectRowAtIndexPathAnimated(path, true);
  const Rows* found = nullptr;
  if (isSearchTable(table)) {
    auto hits = searchSections();
    if (path.section < static_cast<int>(hits.size())) found = hits[path.section].second;
  } else if (auto sections = sectionsOf(table); sections && path.section < static_cast<int>(sections->sections.size())) {
    found = &sections->sections[path.section].second;
  }
  if (!found) return;
  const auto& rows = *found;
  if (path.row >= static_cast<int>(rows.size()) || rows[path.row]->state != KTUserConnection::kStateActive) return;
  auto profile = ConnectionProfileViewController::create();
  profile->setUserConnection(rows[path.row]);
  profile->setDelegate(std::static_pointer_cast<ConnectionsListViewController>(shared_from_this()));
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(profile, true);
}

void ConnectionsListViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
  // The container and the search table also report here as scroll views, but have no
  // pull-to-refresh header; their movement must not drive the headers of the lists.
  if (&scrollView == container_.get() || (&scrollView != currentTable_.get() && &scrollView != incomingTable_.get())) return;
  for (const auto& header : {currentRefresh_, incomingRefresh_}) if (header) header->scrollViewDidScroll(scrollView);
}

void ConnectionsListViewController::scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool) {
  if (&scrollView == container_.get() || (&scrollView != currentTable_.get() && &scrollView != incomingTable_.get())) return;
  for (const auto& header : {currentRefresh_, incomingRefresh_}) if (header) header->scrollViewDidEndDragging(scrollView);
}

// One load refreshes both lists, so the header that was not pulled is set to loading as well. If a
// load is already running, reloadData drops this call and the end of that load stops both headers.
void ConnectionsListViewController::pullToRefreshHeaderDidTriggerRefresh(platform::PullToRefreshHeader& header) {
  for (const auto& other : {currentRefresh_, incomingRefresh_}) {
    if (other && other.get() != &header) other->setState(platform::PullRefreshState::Loading);
  }
  reloadData(false);
}

std::optional<platform::Date> ConnectionsListViewController::pullToRefreshHeaderDataSourceLastUpdated(platform::PullToRefreshHeader&) {
  return platform::Date(platform::Clock::currentTime());
}

void ConnectionsListViewController::connectionAcceptPressedCell(KTUserConnection& connection, ConnectionTableCell&) {
  acceptConnection(connection);
}

// Accepts nothing yet: it opens the chooser for the card to share, and the request goes out in
// shareCardSelectedWithConnection. An earlier chooser is taken down first so that two never
// overlap, and editing ends to put the keyboard away.
void ConnectionsListViewController::acceptConnection(const KTUserConnection& connection) {
  removeShareOverlay();
  shareCardsVC_ = ShareCardsViewController::create();
  shareCardsVC_->setConn(connection);
  shareCardsVC_->setDelegate(std::static_pointer_cast<ConnectionsListViewController>(shared_from_this()));
  view()->endEditing(true);
  if (auto window = view()->window()) shareCardsVC_->showInWindow(window);
}

void ConnectionsListViewController::removeShareOverlay() {
  if (!shareCardsVC_) return;
  shareCardsVC_->removeFromWindow();
  shareCardsVC_.reset();
}

// Sends the acceptance with the chosen card and closes the chooser at once, without waiting for
// the answer. On success the lists are reloaded from the cache and a running search is repeated,
// so the person moves in both; on an error the rows stay as they are.
void ConnectionsListViewController::shareCardSelectedWithConnection(const KTUserCard& card, const KTUserConnection& connection) {
  std::weak_ptr<ConnectionsListViewController> weak = std::static_pointer_cast<ConnectionsListViewController>(shared_from_this());
  KTUserActions::sharedActions().acceptConnectionWithCardIDCompletion(connection, card.cardID,
                                                                     [weak](const platform::Value&, const platform::Error* error) {
                                                                       auto self = weak.lock();
                                                                       if (!self || error) return;
                                                                       self->reloadData(true);
                                                                       self->triggerSearchIfNeeded();
                                                                     });
  removeShareOverlay();
}

void ConnectionsListViewController::shareCardCancel() { removeShareOverlay(); }

// Leaves for the card editor and remembers the connection by value, so viewDidAppear can resume
// the acceptance on return.
void ConnectionsListViewController::shareCardCreateCardWithConnection(const KTUserConnection& connection) {
  popupShareOnAppear_ = true;
  shareConnection_ = connection;
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(EditCardViewController::create(), true);
  if (auto overlay = shareCardsVC_) {
    std::weak_ptr<ConnectionsListViewController> weak = std::static_pointer_cast<ConnectionsListViewController>(shared_from_this());
    // The block holds the overlay itself, keeping it alive until it has faded. The member is reset
    // only if it still names this overlay, as a new chooser may have taken its place in the
    // meantime.
    overlay->disappearWithCompletion([weak, overlay] {
      overlay->removeFromWindow();
      if (auto self = weak.lock(); self && self->shareCardsVC_ == overlay) self->shareCardsVC_.reset();
    });
  }
}

void ConnectionsListViewController::connectionDenyPressedCell(KTUserConnection& connection, ConnectionTableCell&) {
  std::weak_ptr<ConnectionsListViewController> weak = std::static_pointer_cast<ConnectionsListViewController>(shared_from_this());
  // Copied because the answer comes later, when the reference handed in by the cell may no longer
  // be valid.
  const std::string userID = connection.userID;
  // On success the person is taken out of the search hits and the pending list directly, with no
  // reload from the store. On an error the row stays.
  KTUserActions::sharedActions().ignoreConnectionCompletion(connection, [weak, userID](const platform::Value&, const platform::Error* error) {
    if (error) return;
    platform::dispatchMain([weak, userID] {
      auto self = weak.lock();
      if (!self) return;
      // The results are absent when no search has delivered any. The size before and after tells
      // whether a hit was removed, so the table reloads only for a real change.
      if (self->incomingSearchResults_) {
        auto& hits = *self->incomingSearchResults_;
        const auto before = hits.size();
        hits.erase(std::remove_if(hits.begin(), hits.end(), [&](const auto& c) { return c->userID == userID; }), hits.end());
        if (hits.size() != before && self->searchController_->isSearchResultsTableViewLoaded()) {
          self->searchController_->searchResultsTableView()->reloadData();
        }
      }
      // If the person is no longer in the list, for instance after a load in between, badge and
      // table are already right. Otherwise the badge follows the rows left: three requests less
      // one shows 2.
      if (!self->pending_.remove(userID)) return;
      self->incomingTable_->reloadData();
      self->showIncomingCount(static_cast<int>(self->pending_.rowCount()));
      self->updateEmptyViews();
    });
  });
}

// Ends a connection with the same action as a denied request, and leaves the profile without
// waiting for the answer. The lists are reloaded whether or not the action succeeded, so they show
// what the store holds.
void ConnectionsListViewController::deleteConnection(const KTUserConnection& connection) {
  std::weak_ptr<ConnectionsListViewController> weak = std::static_pointer_cast<ConnectionsListViewController>(shared_from_this());
  KTUserActions::sharedActions().ignoreConnectionCompletion(connection, [weak](const platform::Value&, const platform::Error*) {
    if (auto self = weak.lock()) {
      self->reloadData(true);
      self->triggerSearchIfNeeded();
    }
  });
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// ---- search ----

void ConnectionsListViewController::searchDisplayControllerWillBeginSearch(platform::SearchDisplayController&) {
  // Holds the container on its page during the search. searchDisplayControllerDidEndSearch
  // releases it, and so does adjustScrollView.
  container_->setContentOffsetLocked(true);
}

void ConnectionsListViewController::searchDisplayControllerDidLoadSearchResultsTableView(platform::SearchDisplayController&,
                                                                                         platform::TableView& table) {
  // The search controller makes this table itself, so it has not been through loadView's setup and
  // needs its own cell registration before rows are asked for.
  table.registerClassForCellReuseIdentifier([](const std::string&) { return ConnectionTableCell::create(); },
                                            ConnectionTableCell::kReuseIdentifier);
  table.setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  table.setRowHeight(50);
}

void ConnectionsListViewController::cleanupSearch() {
  // Nothing of a search still running may come back once the text is cleared or the search ended.
  latestSearch_.dropAll();
  // A dropped search never reaches the point in applySearchResults that hides the progress
  // overlay, so it is hidden here.
  platform::ProgressOverlay::hideHUDForViewAnimated(view(), false);
  activeSearchResults_.reset();
  incomingSearchResults_.reset();
  currentTable_->setScrollsToTop(true);
  incomingTable_->setScrollsToTop(true);
  // Comes after the results are reset, so the table finds no sections and empties itself.
  if (searchController_->isSearchResultsTableViewLoaded()) searchController_->searchResultsTableView()->reloadData();
}

// Returns true if the table can reload right away, which is the case for an empty text. For other
// texts it starts a search in the background and returns false; applySearchResults reloads the
// table when the hits are there.
bool ConnectionsListViewController::searchDisplayControllerShouldReloadTableForSearchString(platform::SearchDisplayController&,
                                                                                            const std::string& text) {
  if (text.empty()) {
    cleanupSearch();
    return true;
  }
  // Each typed character comes through here, so the overlay of the previous search goes first, or
  // they would pile up.
  platform::ProgressOverlay::hideHUDForViewAnimated(view(), false);
  auto overlay = platform::ProgressOverlay::showHUDAddedToViewAnimated(view(), true);
  overlay->setLabelText(platform::localizedString("SEARCHING"));
  overlay->setSquare(true);
  searchQueue_->cancelAllOperations();
  // Taking a new number makes the earlier searches outdated, including one that is already running
  // and that cancelling may not stop.
  const unsigned number = latestSearch_.next();
  auto counter = latestSearch_.counter();
  std::weak_ptr<ConnectionsListViewController> weak = std::static_pointer_cast<ConnectionsListViewController>(shared_from_this());
  searchQueue_->addOperationWithBlock([weak, number, counter, text] {
    // Spares the database read if a newer text has been typed while this block waited. If "a" took
    // number 1 and "an" number 2, the block for "a" ends here.
    if (counter->load() != number) return;
    Rows active;
    Rows incoming;
    for (auto& record : SQLManager::sharedSQLManager().getActiveOrInboundUserConnectionRequests()) {
      if (!nameContainsIgnoringCaseAndAccents(record.name(), text)) continue;
      // Copies just the records that match, since the list being walked is gone when the block
      // ends.
      if (record.state == KTUserConnection::kStateActive) active.push_back(std::make_shared<KTUserConnection>(record));
      if (record.state == KTUserConnection::kStateInbound) incoming.push_back(std::make_shared<KTUserConnection>(record));
    }
    platform::dispatchMain([weak, number, active = std::move(active), incoming = std::move(incoming)]() mutable {
      if (auto self = weak.lock()) self->applySearchResults(number, std::move(active), std::move(incoming));
    });
  });
  return false;
}

void ConnectionsListViewController::applySearchResults(unsigned number, Rows active, Rows incoming) {
  // Searches finish in any order: an older one finishing last would show hits of a text no longer typed.
  if (!latestSearch_.isLatest(number)) return;
  activeSearchResults_ = std::move(active);
  incomingSearchResults_ = std::move(incoming);
  if (searchController_->isSearchResultsTableViewLoaded()) searchController_->searchResultsTableView()->reloadData();
  // While results are shown, the two lists behind them give up scroll-to-top, so the gesture is
  // left to the results. cleanupSearch gives it back.
  currentTable_->setScrollsToTop(false);
  incomingTable_->setScrollsToTop(false);
  // Reached by the latest search alone: an outdated one has returned above, leaving the overlay up
  // for the search still under way.
  platform::ProgressOverlay::hideHUDForViewAnimated(view(), true);
}

// Repeats the search for the text in the bar after a connection has changed. With a text the new
// hits arrive later; with an empty bar the call returns true, and the reload the search controller
// would do is done here.
void ConnectionsListViewController::triggerSearchIfNeeded() {
  if (!searchController_ || !searchController_->isActive()) return;
  if (searchDisplayControllerShouldReloadTableForSearchString(*searchController_, searchBar_->text()) &&
      searchController_->isSearchResultsTableViewLoaded()) {
    searchController_->searchResultsTableView()->reloadData();
  }
}

void ConnectionsListViewController::searchDisplayControllerWillEndSearch(platform::SearchDisplayController&) {
  // Clears the queued searches; one already running is turned away later by the number that
  // cleanupSearch drops. The reload then refreshes the lists about to be seen again.
  searchQueue_->cancelAllOperations();
  reloadData(true);
}

void ConnectionsListViewController::searchDisplayControllerDidEndSearch(platform::SearchDisplayController&) {
  cleanupSearch();
  container_->setContentOffsetLocked(false);
}

// Blocks the caller until the queue is empty. The hits are posted to the main thread, so when this
// returns there they have not been applied yet.
void ConnectionsListViewController::waitForSearches() { searchQueue_->waitUntilAllOperationsAreFinished(); }

}  // namespace kestroval
