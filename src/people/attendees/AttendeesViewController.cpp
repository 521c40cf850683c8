/*
 * Shows the attendees of the open guide in two lists read from the local database, the person's
 * connections first and the other attendees second, with search, paging, pull to refresh, check-in
 * and actions on the rows. Answers of the service are not put on screen directly: when a refresh
 * ends, cacheAttendees reads both lists again. One set of table callbacks serves the main table
 * and the search results, and listsOf tells them apart. Later pages and searches are read on a
 * queue and return to the main thread, where a turn or search number decides whether they still
 * count.
 */
#include "people/attendees/AttendeesViewController.h"

#include <algorithm>
#include <set>

#include "accounts/AccountScreenSupport.h"
#include "app/KTAppManager.h"
#include "app/screens/ModalNavigationViewController.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "data/SQLManager.h"
#include "people/cards/EditCardViewController.h"
#include "people/cards/ShareCardsViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/ProgressOverlay.h"
#include "platform/kit/SearchBar.h"
#include "platform/kit/Window.h"
#include "service/KTUserActions.h"
#include "service/KTUserSessionManager.h"
#include "service/KTUserStore.h"
#include "ui/KTFloatingButton.h"
#include "ui/KTFooterButton.h"
#include "ui/KTFullscreenImageViewPresenter.h"
#include "ui/KTKitAdditions.h"
#include "ui/KTSearchDisplayController.h"
#include "ui/KTStringAdditions.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

namespace {

constexpr double kLoadingOverlayRise = 80;
// A negative offset pulls the table down by 60, so that the refresh header above the first row
// comes into view without a drag.
constexpr double kPullOffset = -60;
// Added on each side of the title: a title 120 wide gives a button 140 wide.
constexpr double kFirstButtonPadding = 10;

// A reply that never came or an error of the service: the list is not known. A session the service refused
// (401) is no failed load: signed out, there is nothing the person could load by trying again.
bool isFailedLoad(const platform::Error* error) { return error && error->statusCode != 401; }

// Stands for the event in a new connection request; without an open guide the id sent is "0".
std::string openGuideIdText() {
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  return guide ? std::to_string(guide->id) : "0";
}

// Each record is moved into a shared object of its own, so a list can grow or pass from the queue
// to the main thread without its records being copied. The vector is taken by value, which is why
// its elements may be emptied here.
AttendeesViewController::Rows rowsOf(std::vector<KTUserConnection> found) {
  AttendeesViewController::Rows rows;
  rows.reserve(found.size());
  for (auto& c : found) rows.push_back(std::make_shared<KTUserConnection>(std::move(c)));
  return rows;
}

// Page loads and searches put their overlay on the same view. The one already there is taken away
// first, without animation, so that two never lie on top of each other. A positive rise lifts the
// box, since it is subtracted from the vertical offset.
void showSquareOverlay(const std::shared_ptr<platform::View>& view, const char* textKey, double rise) {
  platform::ProgressOverlay::hideHUDForViewAnimated(view, false);
  auto overlay = platform::ProgressOverlay::showHUDAddedToViewAnimated(view, true);
  overlay->setLabelText(platform::localizedString(textKey));
  overlay->setSquare(true);
  overlay->setYOffset(overlay->yOffset() - rise);
}

}  // namespace

std::shared_ptr<AttendeesViewController> AttendeesViewController::create() {
  return std::shared_ptr<AttendeesViewController>(new AttendeesViewController());
}

AttendeesViewController::AttendeesViewController() : searchQueue_(std::make_unique<platform::OperationQueue>()) {
  // Page loads and searches share this queue and run one after the other; loadMoreAttendees also
  // relies on its operation count to stay out of the way of a search.
  searchQueue_->setMaxConcurrentOperationCount(1);
}

AttendeesViewController::~AttendeesViewController() {
  // The counter is shared with the workers, so a search that has not yet begun its reading finds
  // its number stale and returns, even after the screen is gone. The alert may outlive the screen
  // too, so it is told to forget its delegate.
  latestSearch_.dropAll();
  if (searchQueue_) searchQueue_->cancelAllOperations();
  if (requiresLoginAlert_) requiresLoginAlert_->setDelegate({});
}

std::shared_ptr<AttendeesViewController> AttendeesViewController::self() {
  // Works only while a shared_ptr owns the screen, which create() sees to; it cannot be called
  // from the constructor or the destructor.
  return std::static_pointer_cast<AttendeesViewController>(shared_from_this());
}

void AttendeesViewController::setupWithParameters(const KTParameters& parameters) {
  ModularViewController::setupWithParameters(parameters);
  auto flag = parameters.find("shouldShowOnlyFilteredConnections");
  // Just these three spellings switch the filter on; a missing parameter or another spelling, such
  // as "yes", leaves it off. The flag has to be set before the view loads, because the title, the
  // footer and the first reading of the lists depend on it.
  shouldShowOnlyFilteredConnections_ =
      flag != parameters.end() && (flag->second == "1" || flag->second == "YES" || flag->second == "true");
}

// Called on the main thread before a search is queued, so that the worker gets its own copy of the
// ids and does not touch the member.
std::vector<std::string> AttendeesViewController::filteredIds() const {
  std::vector<std::string> ids;
  for (const auto& user : filteredConnections_) ids.push_back(user.userID);
  return ids;
}

void AttendeesViewController::loadView() {
  ModularViewController::loadView();
  const platform::Rect b = view()->bounds();
  auto me = self();
  std::weak_ptr<AttendeesViewController> weak = me;

  // The table takes the height left between the header and the footer, and both of its sizes
  // follow the view when that is resized.
  attendeesTableView_ = platform::TableView::create(platform::Rect(0, kHeaderHeight, b.size.width,
                                                                   b.size.height - kHeaderHeight - kFooterHeight));
  attendeesTableView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  attendeesTableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  attendeesTableView_->setDataSource(me);
  attendeesTableView_->setDelegate(me);
  view()->addSubview(attendeesTableView_);

  // Has the frame of the table and is added after it, so it lies over the table whenever it is not
  // hidden.
  noAttendeesView_ = platform::View::create(attendeesTableView_->frame());
  noAttendeesView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  // Text and button are placed around the middle. In a view 400 high the middle is 200: the label
  // runs from 110 to 170 and the button from 190 to 234, which leaves a gap of 20.
  const double middle = noAttendeesView_->bounds().size.height / 2;
  noOneCheckedInLabel_ = platform::Label::create(platform::Rect(20, middle - 90, b.size.width - 40, 60));
  noOneCheckedInLabel_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  noOneCheckedInLabel_->setNumberOfLines(0);
  noOneCheckedInLabel_->setTextAlignment(platform::TextAlignment::Center);
  noOneCheckedInLabel_->setFont(platform::Font::fontWithName("HelveticaNeue", 17));
  noOneCheckedInLabel_->setBackgroundColor(platform::Color::clearColor());
  // A floating button: its title takes the theme's floating-button colour, which reads on its light ground.
  auto firstCheckin = KTFloatingButton::create(platform::Rect(b.size.width / 2 - 90, middle - 10, 180, 44));
  firstCheckin->awakeFromNib();
  firstCheckinButton_ = firstCheckin;
  firstCheckinButton_->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin | platform::Autoresizing::FlexibleRightMargin);
  firstCheckinButton_->titleLabel()->setFont(platform::Font::fontWithName("HelveticaNeue-Medium", 15));
  // The screen owns the button and the button owns this handler; a strong pointer to the screen
  // would close a ring that is never freed. The footer button below follows the same rule.
  firstCheckinButton_->addTargetActionForControlEvents([weak](platform::Control&) { if (auto s = weak.lock()) s->emptyViewButtonPressed(); },
                                                       platform::ControlEvents::TouchUpInside);
  noAttendeesView_->addSubview(noOneCheckedInLabel_);
  noAttendeesView_->addSubview(firstCheckinButton_);
  view()->addSubview(noAttendeesView_);

  headerBgd_ = platform::View::create(platform::Rect(0, 0, b.size.width, kHeaderHeight));
  headerBgd_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  blurredCover_ = platform::ImageView::create(headerBgd_->bounds());
  blurredCover_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  blurredCover_->setContentMode(platform::ContentMode::ScaleAspectFill);
  blurredCover_->setClipsToBounds(true);
  headerSearchBar_ = platform::SearchBar::create(platform::Rect(0, 0, b.size.width, kHeaderHeight));
  headerSearchBar_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  headerKeyline_ = platform::View::create(platform::Rect(0, kHeaderHeight - 1, b.size.width, 1));
  headerKeyline_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  // The order makes the layers: the blurred cover at the back, the theme's header colour over it,
  // then the search bar and last the keyline.
  view()->addSubview(blurredCover_);
  view()->addSubview(headerBgd_);
  view()->addSubview(headerSearchBar_);
  view()->addSubview(headerKeyline_);

  footerButtonView_ = platform::View::create(platform::Rect(0, b.size.height - kFooterHeight, b.size.width, kFooterHeight));
  footerButtonView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleTopMargin);
  attendButton_ = KTFooterButton::create(footerButtonView_->bounds());
  attendButton_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  attendButton_->addTargetActionForControlEvents([weak](platform::Control&) { if (auto s = weak.lock()) s->attendButtonPressed(); },
                                                 platform::ControlEvents::TouchUpInside);
  footerButtonView_->addSubview(attendButton_);
  view()->addSubview(footerButtonView_);

  // The results table gets this screen as its data source and delegate as well, so every table
  // callback has to ask which table is calling. The casts choose one of the several interfaces the
  // screen implements.
  searchController_ = KTSearchDisplayController::create(headerSearchBar_, me);
  searchController_->setDelegate(std::static_pointer_cast<platform::SearchDisplayDelegate>(me));
  searchController_->setSearchResultsDataSource(std::static_pointer_cast<platform::TableViewDataSource>(me));
  searchController_->setSearchResultsDelegate(std::static_pointer_cast<platform::TableViewDelegate>(me));
}

void AttendeesViewController::viewDidLoad() {
  ModularViewController::viewDidLoad();
  attendeesTableView_->registerClassForCellReuseIdentifier([](const std::string&) { return ConnectionTableCell::create(); },
                                                           ConnectionTableCell::kReuseIdentifier);
  // Rows already in the database are on screen before the service is asked; the refresh started
  // further down reads the lists again when it ends.
  cacheAttendees();
  renderView();
  localize();
  reloadDataFromServer();
  isReadOnlyMode_ = !KTUserSessionManager::sharedManager().doesUserExist();
  std::weak_ptr<AttendeesViewController> weak = self();
  auto& center = platform::NotificationCenter::defaultCenter();
  // The handlers hold the screen weakly, so the notification centre does not keep a closed screen
  // alive.
  observers_.push_back(center.addObserver(kKTUserLoggedOutNotification, nullptr, [weak](const platform::Notification&) {
    if (auto s = weak.lock()) s->userLoggedOut();
  }));
  observers_.push_back(center.addObserver(kKTUserLoggedInNotification, nullptr, [weak](const platform::Notification&) {
    if (auto s = weak.lock()) s->userLoggedIn();
  }));
  configureAttendButton();
}

void AttendeesViewController::renderView() {
  const double h = attendeesTableView_->bounds().size.height;
  // As high as the table and placed directly above its first row: with a height of 500 it spans
  // -500 to 0 and is seen only when the content is pulled down.
  refreshAttendeesView_ = platform::PullToRefreshHeader::create(platform::Rect(0, -h, view()->bounds().size.width, h));
  refreshAttendeesView_->setDelegate(self());
  attendeesTableView_->addSubview(refreshAttendeesView_);
  refreshAttendeesView_->refreshLastUpdatedDate();
  // The first load is started by viewDidLoad and not by a drag, so the loading state and the
  // pulled-down offset are set by hand. finishRefresh closes the header again.
  refreshAttendeesView_->setState(platform::PullRefreshState::Loading);
  attendeesTableView_->setContentOffset({0, kPullOffset});
  attendeesTableView_->setScrollsToTop(true);
  using namespace platform::ControlState;
  // The button is disabled while a change of attendance is under way. Its backgrounds are copied
  // to the disabled states so that it keeps its look during the wait, both when checking in and
  // when checking out.
  if (auto normal = attendButton_->backgroundImageForState(Normal)) attendButton_->setBackgroundImageForState(normal, Disabled);
  if (auto selected = attendButton_->backgroundImageForState(Selected)) attendButton_->setBackgroundImageForState(selected, Selected | Disabled);
  if (auto color = attendButton_->titleColorForState(Selected)) attendButton_->setTitleColorForState(*color, Selected | Disabled);
  if (auto up = platform::Image::imageNamed("floating_button_bgd_up_stretchable")) {
    // The caps of 9 stay unstretched, so the corners keep their shape when configureEmptyView
    // gives the button another width.
    firstCheckinButton_->setBackgroundImageForState(up->stretchableImageWithLeftCapWidthTopCapHeight(9, 9), Normal);
  }
  if (auto down = platform::Image::imageNamed("floating_button_bgd_down_stretchable")) {
    firstCheckinButton_->setBackgroundImageForState(down->stretchableImageWithLeftCapWidthTopCapHeight(9, 9), Highlighted);
  }
}

void AttendeesViewController::localize() {
  using namespace platform::ControlState;
  if (shouldShowOnlyFilteredConnections_) {
    setTitle("Attending");
    headerSearchBar_->setPlaceholder(platform::localizedString("SEARCH_CONNECTIONS"));
  } else {
    headerSearchBar_->setPlaceholder(platform::localizedString("SEARCH_ATTENDEES"));
  }
  // The titles follow from two flags. Selected means attending, and disabled means that a change
  // is waiting for its answer. As attendButtonPressed leaves the selection alone until the answer
  // comes, disabled alone reads as checking in, and selected with disabled as checking out.
  // Combined states have titles of their own, so a press on the selected button still shows that
  // the person attends.
  attendButton_->setTitleForState(platform::localizedString("CHECK_IN"), Normal);
  attendButton_->setTitleForState(platform::localizedString("CHECKING_IN"), Disabled);
  attendButton_->setTitleForState(platform::localizedString("ATTENDING"), Selected);
  attendButton_->setTitleForState(platform::localizedString("ATTENDING"), Selected | Highlighted);
  attendButton_->setTitleForState(platform::localizedString("CHECKING_OUT"), Selected | Disabled);
  configureEmptyView();
}

void AttendeesViewController::configureEmptyView() {
  // lastRefreshFailed_ chooses the sentence and the title here and the button's action in
  // emptyViewButtonPressed, so what the button says and what it does agree. It has to be set
  // before cacheAttendees, which calls this method.
  noOneCheckedInLabel_->setText(platform::localizedString(lastRefreshFailed_ ? "ATTENDEES_NO_CONNECTION" : "NO_ONE_CHECKED_IN"));
  const std::string title = platform::localizedString(lastRefreshFailed_ ? "ATTENDEES_TRY_AGAIN" : "BE_FIRST_TO_CHECK_IN");
  // The same title needs no new measuring; the frame is touched only when the wording changes.
  if (firstCheckinButton_->titleForState(platform::ControlState::Normal) == title) return;
  firstCheckinButton_->setTitleForState(title, platform::ControlState::Normal);
  // Sized to its title with room on both sides, about the same centre.
  const auto frame = firstCheckinButton_->frame();
  const double width = ktSizeWithFont(title, firstCheckinButton_->titleLabel()->font()).width + 2 * kFirstButtonPadding;
  // Half of the width lost or gained goes to the left edge, so the centre stays. A frame at x 70
  // and 180 wide, with a title of 130, becomes 150 wide at x 85: the centre is 160 before and
  // after.
  firstCheckinButton_->setFrame(platform::Rect(frame.origin.x + (frame.size.width - width) / 2, frame.origin.y, width, frame.size.height));
}

void AttendeesViewController::emptyViewButtonPressed() {
  if (!lastRefreshFailed_) {
    // Being the first to check in is checking in.
    attendButtonPressed();
    return;
  }
  // A refresh under way will fill the page itself; a second one is not started beside it.
  if (isLoading_) return;
  if (refreshAttendeesView_) refreshAttendeesView_->setState(platform::PullRefreshState::Loading);
  reloadDataFromServer();
}

void AttendeesViewController::applyTheme(const KTTheme& theme) {
  ModularViewController::applyTheme(theme);
  // Every colour is optional, and one the theme lacks leaves the present colour in place. The
  // views coloured here are made in loadView, so that has to come first.
  if (auto c = theme.app_bgd()) {
    view()->setBackgroundColor(*c);
    noAttendeesView_->setBackgroundColor(*c);
  }
  // Set for the page with rows; the check at the end of the method may replace it with the page
  // colour, so it has to stay before that.
  if (auto c = theme.header_bgd_transparent()) headerBgd_->setBackgroundColor(*c);
  if (auto c = theme.header_keyline()) headerKeyline_->setBackgroundColor(*c);
  blurredCover_->setImage(KTThemeManager::sharedManager().currentGuideBlurredCoverImage());
  if (auto c = theme.text_main()) noOneCheckedInLabel_->setTextColor(*c);
  if (auto c = theme.header_bgd()) footerButtonView_->setBackgroundColor(*c);
  // The empty state's header takes the page's colour: re-applied after a theme change.
  if (attendeeCache_.size() == 2 && attendeeCache_[0].empty() && attendeeCache_[1].empty() && !shouldShowOnlyFilteredConnections_) {
    if (auto bg = theme.app_bgd()) headerBgd_->setBackgroundColor(*bg);
  }
}

void AttendeesViewController::viewWillAppear(bool animated) {
  ModularViewController::viewWillAppear(animated);
  // On the way back from a profile the tapped row is still selected; it fades out together with
  // the transition if that is animated.
  if (auto selected = attendeesTableView_->indexPathForSelectedRow()) attendeesTableView_->deselectRowAtIndexPathAnimated(*selected, animated);
}

void AttendeesViewController::viewDidAppear(bool animated) {
  ModularViewController::viewDidAppear(animated);
  if (popupShareOnAppear_ && shareConnection_) {
    // Second half of shareCardCreateCardWithConnection: once the card editor is closed, the sheet
    // comes up again for the same person, whether or not a card was made. The flag is cleared
    // first, so this happens once for each request.
    popupShareOnAppear_ = false;
    showShareCards(*shareConnection_);
  }
}

// ---- the lists ----

void AttendeesViewController::cacheAttendees() {
  // Pages requested before this point carry the older turn, and appendPage drops them. The stored
  // count is forgotten as well, since the database may hold another number of attendees by now.
  ++cacheTurn_;
  otherAttendeeCount_.reset();
  auto& sql = SQLManager::sharedSQLManager();
  Rows connected;
  Rows others;
  if (shouldShowOnlyFilteredConnections_) {
    // The filtered list is read whole and has no second part; "others" stays empty but is still
    // stored, so the cache has two sections in both modes.
    connected = rowsOf(sql.getAttendeeConnectionsWithIDs(filteredIds()));
  } else {
    connected = rowsOf(sql.getAttendeeConnections());
    // Without a row to start after, this is the first page; loadMoreAttendees reads the following
    // ones as the person scrolls.
    others = rowsOf(sql.getAttendeesListAfterLimit(std::nullopt, kPageSize));
  }
  const bool shows = !others.empty() || !connected.empty() || shouldShowOnlyFilteredConnections_;
  // The invitation to check in appears only when both lists are empty. A filtered list without
  // rows still shows its table and search bar.
  noAttendeesView_->setHidden(shows);
  configureEmptyView();
  headerSearchBar_->setHidden(!shows);
  headerKeyline_->setHidden(!shows);
  if (auto theme = KTThemeManager::sharedManager().currentTheme()) {
    // With the search bar hidden the header would stand out as an empty strip, so it takes the
    // colour of the page.
    if (auto c = shows ? theme->header_bgd_transparent() : theme->app_bgd()) headerBgd_->setBackgroundColor(*c);
  }
  shownOtherIds_.clear();
  // Keeps the ids on screen beside the rows, so that appendPage can recognise a person already
  // shown without going through the list.
  for (const auto& row : others) shownOtherIds_.insert(row->userID);
  attendeeCache_.clear();
  // Index 0 holds the connections and index 1 the others. The paging, the headers and the search
  // results all count on this order.
  attendeeCache_.push_back(std::move(connected));
  attendeeCache_.push_back(std::move(others));
  attendeesTableView_->reloadData();
}

void AttendeesViewController::reloadDataFromCache() {
  // Asked again before the reload, because cells and section headers depend on whether someone is
  // signed in.
  isReadOnlyMode_ = !KTUserSessionManager::sharedManager().doesUserExist();
  cacheAttendees();
}

void AttendeesViewController::loadMoreAttendees() {
  // Scrolling at the bottom reports many times in a row, and the flag lets one page through at a
  // time. A filtered list is complete from the start and has no further pages.
  if (isLoadingAttendees_ || shouldShowOnlyFilteredConnections_ || attendeeCache_.size() < 2) return;
  isLoadingAttendees_ = true;
  const auto& others = attendeeCache_[1];
  // Counted at the first need and kept until the lists are read again, so that scrolling at the
  // end of the list does not query the database each time.
  if (!otherAttendeeCount_) otherAttendeeCount_ = SQLManager::sharedSQLManager().getAttendeeCount();
  const int total = *otherAttendeeCount_;
  // With 120 attendees counted and 120 rows shown there is nothing left to read. A busy queue also
  // stops the page; the flag is released so that a later scroll can try again.
  if (static_cast<int>(others.size()) >= total || searchQueue_->operationCount() > 0) {
    isLoadingAttendees_ = false;
    return;
  }
  showSquareOverlay(view(), "LOADING", kLoadingOverlayRise);
  // The page starts after the last row shown, not at a row count: rows that came or went in the cache
  // since the last page neither show twice nor go missing.
  std::optional<KTUserConnection> after;
  if (!others.empty()) after = *others.back();
  std::weak_ptr<AttendeesViewController> weak = self();
  // Taken on the main thread and sent along with the copied last row: the worker reads neither the
  // lists nor the turn, which may change while it runs.
  const unsigned turn = cacheTurn_;
  searchQueue_->addOperationWithBlock([weak, after, turn] {
    auto page = rowsOf(SQLManager::sharedSQLManager().getAttendeesListAfterLimit(after, kPageSize));
    platform::dispatchMain([weak, turn, page = std::move(page)]() mutable {
      if (auto s = weak.lock()) s->appendPage(turn, std::move(page));
    });
  });
}

void AttendeesViewController::appendPage(unsigned cacheTurn, Rows page) {
  // A page read before the lists were read again would follow a row that may no longer end the list:
  // it is dropped, and the next scroll to the bottom reads the page that follows the new list.
  if (cacheTurn == cacheTurn_ && attendeeCache_.size() == 2) {
    auto& others = attendeeCache_[1];
    for (auto& row : page) {
      // The insertion reports whether the id is new, so testing and remembering are one step. With
      // a and b on screen, a page of b and c adds only c, and a person who occurs twice in one
      // page is added once.
      if (shownOtherIds_.insert(row->userID).second) others.push_back(std::move(row));
    }
    attendeesTableView_->reloadData();
  }
  // Done for a dropped page too; otherwise the overlay would stay and the flag would block every
  // later page.
  platform::ProgressOverlay::hideHUDForViewAnimated(view(), true);
  isLoadingAttendees_ = false;
}

// Waits for the work on the queue only. The results are posted to the main thread and may still be
// on their way when this returns.
void AttendeesViewController::waitForQueue() { searchQueue_->waitUntilAllOperationsAreFinished(); }

std::vector<AttendeesViewController::Rows>* AttendeesViewController::listsOf(const platform::TableView& table) {
  // Any table other than the main one is taken for the search results, which exist only between
  // the beginning and the end of a search; outside of it the answer is null. The pointer leads
  // into a member that is replaced on each reading, so callers use it at once and do not keep it.
  if (&table == attendeesTableView_.get()) return &attendeeCache_;
  return searchResults_ ? &*searchResults_ : nullptr;
}

int AttendeesViewController::numberOfSectionsInTableView(platform::TableView& table) {
  auto lists = listsOf(table);
  return lists ? static_cast<int>(lists->size()) : 0;
}

int AttendeesViewController::tableViewNumberOfRowsInSection(platform::TableView& table, int section) {
  auto lists = listsOf(table);
  // A table may ask about a section its lists no longer have, for instance after the search text
  // was cleared; it is told that there are no rows.
  if (!lists || section < 0 || section >= static_cast<int>(lists->size())) return 0;
  return static_cast<int>((*lists)[section].size());
}

std::shared_ptr<platform::TableViewCell> AttendeesViewController::tableViewCellForRowAtIndexPath(platform::TableView& table,
                                                                                                const platform::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<ConnectionTableCell>(table.dequeueReusableCellWithIdentifier(ConnectionTableCell::kReuseIdentifier));
  if (!cell) cell = ConnectionTableCell::create();
  auto lists = listsOf(table);
  // A path beyond the lists gets a cell without a person instead of a read past the end.
  if (!lists || path.section >= static_cast<int>(lists->size())) return cell;
  const auto& rows = (*lists)[path.section];
  if (path.row >= static_cast<int>(rows.size())) return cell;
  // The border separates rows, so the last one of a section has none: of three rows, row 2 goes
  // without.
  cell->bottomBorderImageView()->setHidden(path.row + 1 == static_cast<int>(rows.size()));
  cell->setIsReadOnlyMode(isReadOnlyMode_);
  cell->setUserConnection(rows[path.row]);
  cell->setDelegate(self());
  cell->setShouldPadForSectionIndices(false);
  return cell;
}

std::optional<double> AttendeesViewController::tableViewHeightForRowAtIndexPath(platform::TableView& table, const platform::IndexPath&) {
  // The search rows have a height of their own, the same that the results table gets as its
  // default when it loads.
  return &table == attendeesTableView_.get() ? ConnectionTableCell::kRowHeight : kSearchRowHeight;
}

std::optional<double> AttendeesViewController::tableViewHeightForHeaderInSection(platform::TableView& table, int section) {
  auto lists = listsOf(table);
  // Headers only tell connections from the others: none without attending connections.
  const bool shows = lists && !shouldShowOnlyFilteredConnections_ && !isReadOnlyMode_ && section < static_cast<int>(lists->size()) &&
                     !(*lists)[section].empty() && !(*lists)[0].empty();
  // The first list is tested for both sections: three connections and fifty others give two
  // headers, while no connections and fifty others give none, as there is nothing to tell apart.
  return shows ? kSectionHeaderHeight : 0;
}

std::shared_ptr<platform::View> AttendeesViewController::tableViewViewForHeaderInSection(platform::TableView& table, int section) {
  if (shouldShowOnlyFilteredConnections_) return nullptr;
  const double width = table.bounds().size.width;
  auto header = platform::ImageView::create(platform::Rect(0, 0, width, kSectionHeaderHeight));
  header->setImage(platform::Image::imageNamed("row_header_bgd"));
  header->setContentMode(platform::ContentMode::ScaleToFill);
  const std::string text = platform::localizedString(section == 1 ? "OTHER_ATTENDEES" : "CONNECTIONS");
  auto font = platform::Font::fontWithName("HelveticaNeue", 11);
  // The label is as wide as its text, but at most as wide as the table. Whether the header takes
  // up room at all is decided by tableViewHeightForHeaderInSection.
  const double textWidth = ktSizeWithFontConstrainedToSize(text, font, {width, kSectionHeaderHeight}).width;
  auto label = platform::Label::create(platform::Rect(10, 0, textWidth, kSectionHeaderHeight));
  label->setFont(font);
  label->setBackgroundColor(platform::Color::clearColor());
  label->setText(text);
  if (auto theme = KTThemeManager::sharedManager().currentTheme()) {
    if (auto c = theme->row_header_title()) label->setTextColor(*c);
  }
  header->addSubview(label);
  return header;
}

void AttendeesViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) {
  auto lists = listsOf(table);
  if (!lists || path.section >= static_cast<int>(lists->size())) return;
  const auto& rows = (*lists)[path.section];
  // Only an active connection has a profile to open; a tap on another row ends here.
  if (path.row >= static_cast<int>(rows.size()) || rows[path.row]->state != KTUserConnection::kStateActive) return;
  auto profile = ConnectionProfileViewController::create();
  profile->setUserConnection(rows[path.row]);
  // As delegate the screen hears through deleteConnection that the person was removed in the
  // profile.
  profile->setDelegate(self());
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(profile, true);
}

void AttendeesViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
  if (refreshAttendeesView_) refreshAttendeesView_->scrollViewDidScroll(scrollView);
  if (&scrollView != attendeesTableView_.get()) return;
  const double y = scrollView.contentOffset().y;
  // With content 2000 high in a table of 600, the next page is asked for from an offset of 1400.
  // The test against zero matters for short lists: content of 300 gives a limit of -300, which the
  // pulled-down offset of -60 would pass.
  if (y >= 0 && y >= scrollView.contentSize().height - scrollView.bounds().size.height) loadMoreAttendees();
}

void AttendeesViewController::scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool) {
  // Letting go during a search, or in the results table, does not start a refresh.
  if (isSearchMode_ || &scrollView != attendeesTableView_.get()) return;
  if (refreshAttendeesView_) refreshAttendeesView_->scrollViewDidEndDragging(scrollView);
}

// ---- search ----

void AttendeesViewController::searchDisplayControllerWillBeginSearch(platform::SearchDisplayController&) {
  // Empty and absent mean different things: an empty value says that a search is open without
  // hits, an absent one that no search is open. applySearchResults publishes only while the value
  // is there.
  searchResults_ = std::vector<Rows>{};
  isSearchMode_ = true;
  // The search bar moves up under the status bar; the keyline would cross it where it stood.
  headerKeyline_->setHidden(true);
}

void AttendeesViewController::searchDisplayControllerDidLoadSearchResultsTableView(platform::SearchDisplayController&,
                                                                                   platform::TableView& table) {
  // The results table is made by the search controller and knows nothing of the cells registered
  // for the main table, so they are registered here again.
  table.registerClassForCellReuseIdentifier([](const std::string&) { return ConnectionTableCell::create(); },
                                            ConnectionTableCell::kReuseIdentifier);
  table.setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  table.setRowHeight(kSearchRowHeight);
}

bool AttendeesViewController::searchDisplayControllerShouldReloadTableForSearchString(platform::SearchDisplayController&,
                                                                                      const std::string& text) {
  if (text.empty()) {
    // Nothing of a search still running may come back over the cleared text.
    latestSearch_.dropAll();
    searchQueue_->cancelAllOperations();
    // A search that was dropped never reaches the line that takes its overlay away, so it is done
    // here.
    platform::ProgressOverlay::hideHUDForViewAnimated(view(), false);
    if (searchResults_) searchResults_->clear();
    attendeesTableView_->setScrollsToTop(true);
    // True lets the controller reload the results table now, with the emptied results. The other
    // path returns false, because its rows come later and applySearchResults reloads the table
    // itself.
    return true;
  }
  showSquareOverlay(view(), "SEARCHING", 0);
  searchQueue_->cancelAllOperations();
  // The number, the filter flag and the ids are settled on the main thread and copied into the
  // work, so the worker does not need the screen to do its reading.
  const unsigned number = latestSearch_.next();
  const bool filtered = shouldShowOnlyFilteredConnections_;
  const auto ids = filteredIds();
  std::weak_ptr<AttendeesViewController> weak = self();
  auto counter = latestSearch_.counter();
  searchQueue_->addOperationWithBlock([weak, number, counter, filtered, ids, text] {
    // Spares the database a search nobody waits for. If "a", "an" and "ann" are typed while the
    // queue is busy, they get three rising numbers, and only the last still matches the counter
    // when its turn comes.
    if (counter->load() != number) return;
    auto& sql = SQLManager::sharedSQLManager();
    // Two lists in both modes, so that the section numbers mean the same as in the main table.
    std::vector<Rows> results(2);
    if (filtered) {
      results[0] = rowsOf(sql.getAttendeeConnectionsWithIDsFilter(ids, text));
    } else {
      results[0] = rowsOf(sql.getAttendeeConnectionsWithFilter(text));
      results[1] = rowsOf(sql.getAttendeesListWithFilterOffsetLimit(text, 0, 0));
    }
    // The number goes along because the text can change again between the reading and this block;
    // applySearchResults tests it a second time.
    platform::dispatchMain([weak, number, results = std::move(results)]() mutable {
      if (auto s = weak.lock()) s->applySearchResults(number, std::move(results));
    });
  });
  return false;
}

void AttendeesViewController::applySearchResults(unsigned number, std::vector<Rows> results) {
  // A search that a newer text (or the end of the search) overtook publishes nothing: its older hits
  // would stand under the newer text.
  if (!latestSearch_.isLatest(number) || !searchResults_) return;
  searchResults_ = std::move(results);
  // The results table may not be loaded yet; in that case it is left alone, and the results wait
  // in the member.
  if (searchController_ && searchController_->isSearchResultsTableViewLoaded()) searchController_->searchResultsTableView()->reloadData();
  attendeesTableView_->setScrollsToTop(false);
  // Reached only by the newest search. One that was overtaken returns earlier and leaves the
  // overlay to its successor.
  platform::ProgressOverlay::hideHUDForViewAnimated(view(), true);
}

void AttendeesViewController::searchDisplayControllerWillEndSearch(platform::SearchDisplayController&) {
  latestSearch_.dropAll();
  searchQueue_->cancelAllOperations();
  // Reading the lists again also sets whether the keyline is hidden, which brings back the line
  // that was hidden when the search began, if there are rows.
  reloadDataFromCache();
}

void AttendeesViewController::searchDisplayControllerDidEndSearch(platform::SearchDisplayController&) {
  isSearchMode_ = false;
  // From here on listsOf has nothing for the results table, which then reports no sections.
  searchResults_.reset();
  platform::ProgressOverlay::hideHUDForViewAnimated(view(), false);
}

// ---- the service ----

void AttendeesViewController::reloadDataFromServer() {
  // Stays set until finishRefresh and keeps the button of the empty page from starting another
  // load. The refresh makes two calls in a row, the attendees first and then the person's
  // connections; both hold the screen weakly, so an answer after closing does nothing.
  isLoading_ = true;
  std::weak_ptr<AttendeesViewController> weak = self();
  KTUserStore::sharedStore().getAttendeesWithCompletion([weak](const platform::Value&, const platform::Error* error) {
    auto s = weak.lock();
    if (!s) return;
    // Signed out there are no connections to ask for, so the refresh ends after the attendees.
    if (error || s->isReadOnlyMode_) {
      // Set before finishRefresh, which rebuilds the empty page from it. A status of 500 offers
      // another try; a 401, or no error at all, leaves the invitation to check in.
      s->lastRefreshFailed_ = isFailedLoad(error);
      s->finishRefresh();
      return;
    }
    KTUserStore::sharedStore().getUserConnectionsCompletion(
        platform::Value{{"cache_only", "NO"}}, [weak](const platform::Value& result, const platform::Error* error) {
          auto s = weak.lock();
          if (!s) return;
          if (error) {
            s->lastRefreshFailed_ = isFailedLoad(error);
            s->finishRefresh();
            return;
          }
          // An answer that carries "cached" does not end the refresh: the header keeps loading
          // until an answer without it, or an error, arrives.
          if (result.is_object() && result.contains("cached")) return;
          s->lastRefreshFailed_ = false;
          s->finishRefresh();
          // The button takes its state from the database, so it is set again once the refresh is
          // through.
          s->configureAttendButton();
        });
  });
}

void AttendeesViewController::finishRefresh() {
  // Also runs after a failure, so the rows in the database stay on screen. The lists are read
  // before the header closes, which then uncovers the new rows.
  cacheAttendees();
  isLoading_ = false;
  if (refreshAttendeesView_) refreshAttendeesView_->finishRefreshing(*attendeesTableView_);
}

void AttendeesViewController::pullToRefreshHeaderDidTriggerRefresh(platform::PullToRefreshHeader&) {
  view()->endEditing(true);
  refreshAttendeesView_->setState(platform::PullRefreshState::Loading);
  reloadDataFromServer();
}

std::optional<platform::Date> AttendeesViewController::pullToRefreshHeaderDataSourceLastUpdated(platform::PullToRefreshHeader&) {
  return platform::Date(platform::Clock::currentTime());
}

// ---- check-in ----

bool AttendeesViewController::isUserAttending() {
  auto user = KTUserSessionManager::sharedManager().currentUser();
  // Without a user, or with an empty id, the answer is no and the database is not asked.
  isUserAttending_ = user && !user->userID.empty() && SQLManager::sharedSQLManager().isUserAttendingEvent(user->userID);
  return isUserAttending_;
}

void AttendeesViewController::configureAttendButton() {
  if (shouldShowOnlyFilteredConnections_) {
    // A filtered list offers no check-in, so its whole footer goes and the attendance is not
    // looked up.
    footerButtonView_->setHidden(true);
    return;
  }
  attendButton_->setSelected(isUserAttending());
}

void AttendeesViewController::attendButtonPressed() {
  if (isReadOnlyMode_) {
    showSignInPrompt();
    return;
  }
  // Blocks a second press until the answer comes and brings up the waiting title.
  attendButton_->setEnabled(false);
  // The wish is the opposite of what the database says at this moment, not of what the button
  // shows.
  const bool attend = !isUserAttending();
  std::weak_ptr<AttendeesViewController> weak = self();
  KTUserActions::sharedActions().changeAttendanceCompletion(attend, [weak, attend](const platform::Value&, const platform::Error* error) {
    auto s = weak.lock();
    if (!s) return;
    // Comes before the error check: after a failed change the button can be pressed again and
    // still shows the earlier state.
    s->attendButton_->setEnabled(true);
    if (error) return;
    s->isUserAttending_ = attend;
    s->attendButton_->setSelected(attend);
    s->reloadDataFromServer();
  });
}

// ---- sign-in ----

void AttendeesViewController::showSignInPrompt() {
  // Kept in a member so that the answer can be matched to this alert and the destructor can detach
  // it. Of the two buttons, sign-in is the one that answers with index 1.
  requiresLoginAlert_ = platform::AlertView::create(platform::localizedString("MUST_SIGN_IN_TO_CHECK_IN"), "",
                                                    std::static_pointer_cast<platform::AlertViewDelegate>(self()),
                                                    platform::localizedString("CANCEL"), {platform::localizedString("SIGN_IN")});
  requiresLoginAlert_->show();
}

void AttendeesViewController::alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) {
  if (&alert == requiresLoginAlert_.get() && index == 1) {
    KTAppManager::sharedManager().showLoginViewOfTypeWithError("SignInViewType", false);
  }
  if (&alert == requiresLoginAlert_.get()) requiresLoginAlert_.reset();
}

void AttendeesViewController::userLoggedIn() {
  isReadOnlyMode_ = false;
  configureAttendButton();
  if (refreshAttendeesView_) {
    // Looks like the first load: the header is shown loading and the table pulled down while the
    // lists are fetched for the new user.
    refreshAttendeesView_->refreshLastUpdatedDate();
    refreshAttendeesView_->setState(platform::PullRefreshState::Loading);
  }
  attendeesTableView_->setContentOffset({0, kPullOffset});
  reloadDataFromServer();
}

void AttendeesViewController::userLoggedOut() {
  isReadOnlyMode_ = true;
  configureAttendButton();
  // Signing out asks nothing of the service; the lists are read again from the database and the
  // cells are rebuilt in read-only mode.
  reloadDataFromCache();
}

// ---- the rows' actions ----

void AttendeesViewController::connectionRequestPressedCell(KTUserConnection& connection, ConnectionTableCell&) {
  if (isReadOnlyMode_) {
    showSignInPrompt();
    return;
  }
  showShareCards(connection);
}

void AttendeesViewController::connectionAcceptPressedCell(KTUserConnection& connection, ConnectionTableCell&) {
  // Accepting and requesting open the same sheet; shareCardSelectedWithConnection tells them apart
  // later by the state of the connection.
  showShareCards(connection);
}

void AttendeesViewController::showShareCards(const KTUserConnection& connection) {
  view()->endEditing(true);
  // The sheet of another person may still be open; it is removed first, since the member can hold
  // only one.
  removeShareOverlay();
  shareCardsVC_ = ShareCardsViewController::create();
  shareCardsVC_->setConn(connection);
  shareCardsVC_->setDelegate(self());
  if (auto window = view()->window()) shareCardsVC_->showInWindow(window);
}

void AttendeesViewController::removeShareOverlay() {
  if (!shareCardsVC_) return;
  shareCardsVC_->removeFromWindow();
  shareCardsVC_.reset();
}

void AttendeesViewController::shareCardSelectedWithConnection(const KTUserCard& card, const KTUserConnection& connection) {
  std::weak_ptr<AttendeesViewController> weak = self();
  auto reReadOnError = [weak](const platform::Value&, const platform::Error* error) {
    if (auto s = weak.lock(); s && error) s->cacheAttendees();
  };
  // An inbound request is accepted with the chosen card; someone who is merely an attendee gets a
  // new request that names the open guide. In any other state nothing is sent and the sheet just
  // closes. The sheet does not wait for the answer: if the call fails, the lists are read again
  // from the database.
  if (connection.state == KTUserConnection::kStateInbound) {
    KTUserActions::sharedActions().acceptConnectionWithCardIDCompletion(connection, card.cardID, reReadOnError);
  } else if (connection.isOnlyAttendee()) {
    KTUserActions::sharedActions().addOutboundConnectionShareCardIDAtEventIDCompletion(connection, card.cardID, openGuideIdText(),
                                                                                       reReadOnError);
  }
  removeShareOverlay();
}

void AttendeesViewController::shareCardCancel() { removeShareOverlay(); }

void AttendeesViewController::shareCardCreateCardWithConnection(const KTUserConnection& connection) {
  // Remembers whom the card was meant for while the editor is open; viewDidAppear takes it up from
  // there.
  popupShareOnAppear_ = true;
  shareConnection_ = connection;
  auto modal = ModalNavigationViewController::createWithRootViewController(EditCardViewController::create());
  std::weak_ptr<ModalNavigationViewController> weakModal = modal;
  // The button belongs to the screen inside the modal, so a strong pointer to the modal would keep
  // both alive.
  auto cancel = makeAccountBarButton(platform::localizedString("CANCEL"), true, [weakModal] {
    if (auto m = weakModal.lock()) m->dismissViewControllerAnimatedCompletion(true);
  });
  if (auto root = modal->topViewController()) root->navigationItem()->setLeftBarButtonItem(cancel);
  KTAppManager::sharedManager().showUserViewController(modal);
  if (auto overlay = shareCardsVC_) {
    std::weak_ptr<AttendeesViewController> weak = self();
    // The sheet is held until its closing animation is over. By then viewDidAppear may have opened
    // a new one, so the member is cleared only if it still holds this sheet.
    overlay->disappearWithCompletion([weak, overlay] {
      overlay->removeFromWindow();
      if (auto s = weak.lock(); s && s->shareCardsVC_ == overlay) s->shareCardsVC_.reset();
    });
  }
}

void AttendeesViewController::connectionDenyPressedCell(KTUserConnection& connection, ConnectionTableCell&) {
  std::weak_ptr<AttendeesViewController> weak = self();
  // Denying takes effect without a question, unlike dismissing, and the lists are read again
  // whether the call succeeded or failed.
  KTUserActions::sharedActions().ignoreConnectionCompletion(connection, [weak](const platform::Value&, const platform::Error*) {
    if (auto s = weak.lock()) s->reloadDataFromCache();
  });
}

void AttendeesViewController::connectionDismissPressedCell(KTUserConnection& connection, ConnectionTableCell&) {
  // A copy, because the lists and their rows may be replaced before the person answers the sheet.
  connectionToDismiss_ = connection;
  dismissSheet_ = platform::ActionSheet::create("", std::static_pointer_cast<platform::ActionSheetDelegate>(self()),
                                                platform::localizedString("CANCEL"), "",
                                                {platform::localizedString("DISMISS_CONNECTION")});
  showInNavController(*dismissSheet_, navigationController());
}

void AttendeesViewController::actionSheetClickedButtonAtIndex(platform::ActionSheet& sheet, int index) {
  if (&sheet != dismissSheet_.get()) return;
  // The sheet has one button besides cancel, so any other index means dismiss. The copy is cleared
  // in either case.
  if (index != sheet.cancelButtonIndex() && connectionToDismiss_) {
    KTUserActions::sharedActions().ignoreConnectionCompletion(*connectionToDismiss_, [](const platform::Value&, const platform::Error*) {});
  }
  connectionToDismiss_.reset();
}

void AttendeesViewController::connectionProfilePressedCell(KTUserConnection& connection, ConnectionTableCell& cell) {
  // Without a picture there is nothing to enlarge. Otherwise the small image already in the cell,
  // if any, fills the screen until the large one is there.
  if (connection.avatarURL.empty()) return;
  KTFullscreenImageViewPresenter::presentFromViewControllerImageWithURLPlaceholderImageTitleText(
      self(), connection.avatarURL, cell.avatar() ? cell.avatar()->image() : nullptr, connection.name());
}

void AttendeesViewController::deleteConnection(const KTUserConnection& connection) {
  std::weak_ptr<AttendeesViewController> weak = self();
  KTUserActions::sharedActions().ignoreConnectionCompletion(connection, [weak](const platform::Value&, const platform::Error*) {
    if (auto s = weak.lock()) s->reloadDataFromCache();
  });
  // The profile closes at once without waiting for the service; the list behind it is read again
  // when the answer arrives.
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

}  // namespace kestroval
