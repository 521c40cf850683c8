/*
 * Shows one listing of the guide catalog, the root or a category pushed above it, and a search of
 * the catalog. The listing request fills data_ and the search request searchData_; both report to
 * one delegate, and the handlers tell them apart by address. The screen feeds both tables, with
 * rowsOf() picking the rows. Typing prepares a search and a timer starts it after a pause. Picking
 * a row pushes another listing, or starts a download and closes the catalog. The path and filters
 * of a pushed listing must be set before its view loads.
 */
#include "library/StoreListingViewController.h"

#include <nlohmann/json.hpp>

#include "app/AnalyticsLogger.h"
#include "app/KTAppInfo.h"
#include "app/routing/KTRouterSeams.h"
#include "app/routing/KTScreenRegistry.h"
#include "app/screens/KTScreenShell.h"
#include "app/screens/KTNavigationBar.h"
#include "app/screens/KTTitledBarButtonItem.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/Button.h"
#include "app/screens/KTReturnsOnCancel.h"
#include "app/screens/ModularViewController.h"
#include "data/GuideSummary.h"
#include "library/CatalogDownload.h"
#include "library/CategoryTableCell.h"
#include "library/GuideTableCell.h"
#include "library/StoreNavigationController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Timer.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Gestures.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/RemoteImageLoader.h"
#include "platform/kit/SearchBar.h"
#include "platform/kit/SegmentedControl.h"
#include "platform/kit/TableViewCell.h"
#include "service/KTService.h"
#include "service/KTServiceRequest.h"
#include "ui/KTColorAdditions.h"
#include "ui/KTDateUtils.h"
#include "ui/KTFooterButton.h"
#include "ui/KTKitAdditions.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"
#include "ui/KTTitleSubtitleView.h"
#include "platform/graphics/Image.h"
#include "ui/KTUIBarButtonItem.h"

namespace kestroval {

using platform::Value;

namespace {

constexpr double kListingSearchBarHeight = 44;
constexpr double kListingBottomBarHeight = 50;
constexpr double kListingFilterBarHeight = 44;
// The shine line is the header's own highlight, the same in every theme.
constexpr double kListingHeaderShineAlpha = 0.08;

// City and state are joined as in "Austin, TX"; with one of them missing the other stands alone
// without a comma. A start date puts the date range and a bullet in front, and without one the
// place is the whole subtitle.
std::string catalogRowSubtitle(const Value& row) {
  std::string place;
  if (row.contains("venue") && row["venue"].is_object()) {
    std::string city = platform::stringForKey(row["venue"], "city");
    std::string state = platform::stringForKey(row["venue"], "state");
    place = city.empty() || state.empty() ? city + state : city + ", " + state;
  }
  if (!row.contains("startDate") || row["startDate"].is_null()) return place;
  auto summary = GuideSummary::initWithDictionary(row);
  return KTDateUtils::dateRangeStringForStartDateEndDate(summary->startDate, summary->endDate) + " \u2022 " + place;
}

std::vector<std::string> splitFilters(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  // The "<=" lets the part after the last comma through even when it is empty: "a,b" gives "a" and
  // "b", "a," gives "a" and a blank part, and an empty text gives one blank part, which
  // selectRow() keeps out by testing the text first.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    parts.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  return parts;
}

}  // namespace

StoreListingViewController::StoreListingViewController() = default;

std::shared_ptr<StoreListingViewController> StoreListingViewController::create() {
  return std::make_shared<StoreListingViewController>();
}

// An enterprise app starts inside its own category, so with the default category 7 the root is
// "categories/7/"; other apps start at the top of the catalog.
std::string StoreListingViewController::rootDataPath() {
  if (KTAppInfo::isEnterprise()) return "categories/" + std::to_string(KTAppInfo::defaultStoreCategory()) + "/";
  return "categories/";
}

StoreListingViewController::~StoreListingViewController() {
  if (searchRequest_) searchRequest_->cancel();
  if (contentsRequest_) {
    KT_LOG("StoreListingViewController - Stopping content request");
    contentsRequest_->cancel();
  }
  if (delayTimer_) delayTimer_->invalidate();
  swipeBackRole_.forget();
}

// An unset path counts as the root, since startContentsRequest() fills it in that way. In an
// enterprise app a category with the default id has the same path and counts as the root too.
bool StoreListingViewController::isRootListing() const { return dataPath_.value_or(rootDataPath()) == rootDataPath(); }

void StoreListingViewController::viewDidLoad() {
  ThemedViewController::viewDidLoad();
  setAllowsInteractivePopGesture(true);
  std::weak_ptr<StoreListingViewController> weakSelf = std::static_pointer_cast<StoreListingViewController>(shared_from_this());
  requestDelegate_ = std::make_shared<KTQueuedRequestDelegate>();
  requestDelegate_->requestDidCompleteWithObject = [weakSelf](KTServiceRequest& request, const Value& reply) {
    if (auto self = weakSelf.lock()) self->requestDidComplete(request, reply);
  };
  requestDelegate_->requestDidPermanentlyFailWithError = [weakSelf](KTServiceRequest& request, const platform::Error&) {
    if (auto self = weakSelf.lock()) self->requestDidPermanentlyFail(request);
  };
  requestDelegate_->requestDidTemporarilyFailWithError = [weakSelf](KTServiceRequest& request, const platform::Error&) {
    KT_LOG("Loading failed temporarily");
    // The listing reports a first failure at once; a search keeps its loading indicator until a
    // reply, the final failure or an emptied text ends it.
    if (auto self = weakSelf.lock(); self && &request == self->contentsRequest_.get()) self->showListingFailure();
    return true;
  };

  platform::Rect bounds = view()->bounds();
  headerBackground_ = platform::View::create({{0, 0}, {bounds.size.width, kListingSearchBarHeight}});
  headerShineBorder_ = platform::View::create({{0, 0}, {bounds.size.width, 1}});
  headerShineBorder_->setBackgroundColor(platform::Color(1, 1, 1, kListingHeaderShineAlpha));
  headerBottomBorder_ = platform::View::create({{0, kListingSearchBarHeight - 1}, {bounds.size.width, 1}});
  for (const auto& part : {headerBackground_, headerShineBorder_, headerBottomBorder_}) {
    // The strips are decoration: touches pass through them, and being added before the search bar
    // they lie under it.
    part->setUserInteractionEnabled(false);
    view()->addSubview(part);
  }
  // The bar draws no background of its own: the header shows through it.
  auto searchBar = platform::SearchBar::create({{0, 0}, {bounds.size.width, kListingSearchBarHeight}});
  searchBar->setSearchBarStyle(platform::SearchBarStyle::Minimal);
  searchBar->setPlaceholder(platform::localizedString("GUIDE_SEARCH_BAR_PLACEHOLDER"));
  searchBar->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  view()->addSubview(searchBar);
  searchDisplay_ = platform::SearchDisplayController::create(searchBar, shared_from_this());
  searchDisplay_->setDelegate(weakSelf);
  searchDisplay_->setSearchResultsDataSource(weakSelf);
  searchDisplay_->setSearchResultsDelegate(weakSelf);

  // The space between the search bar and the bottom bar: in a view 568 high the table starts at 44
  // and is 568 - 44 - 50 = 474 high.
  tableView_ = platform::TableView::create(
      {{0, kListingSearchBarHeight}, {bounds.size.width, bounds.size.height - kListingSearchBarHeight - kListingBottomBarHeight}});
  tableView_->setDataSource(weakSelf);
  tableView_->setDelegate(weakSelf);
  tableView_->setAccessibilityLabel("Category table");
  tableView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  // Under the header: an active search moves the bar down over the table's top.
  view()->insertSubviewAtIndex(tableView_, 0);

  redeemButtonContainer_ = platform::View::create(
      {{0, bounds.size.height - kListingBottomBarHeight}, {bounds.size.width, kListingBottomBarHeight}});
  redeemButtonContainer_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleTopMargin);
  auto scanButton = KTFooterButton::create({{0, 0}, {bounds.size.width, kListingBottomBarHeight}});
  scanButton->setTitleForState(platform::localizedString("SCAN"), platform::ControlState::Normal);
  scanButton->addTargetActionForControlEvents([weakSelf](platform::Control&) {
    if (auto self = weakSelf.lock()) self->showScanner();
  }, platform::ControlEvents::TouchUpInside);
  // Redeem and scan share the bar by halves, 160 each in a width of 320; where redeeming is off,
  // the scan button keeps the full width it was made with.
  if (KTAppInfo::isRedeemAvailable()) {
    double half = bounds.size.width / 2;
    auto redeemButton = KTFooterButton::create({{0, 0}, {half, kListingBottomBarHeight}});
    for (unsigned state : {platform::ControlState::Normal, platform::ControlState::Highlighted}) {
      redeemButton->setTitleForState(platform::localizedString("GUIDE_DOWNLOAD_REDEEM"), state);
    }
    redeemButton->addTargetActionForControlEvents([weakSelf](platform::Control&) {
      if (auto self = weakSelf.lock()) self->redeemButtonPressed();
    }, platform::ControlEvents::TouchUpInside);
    redeemButtonContainer_->addSubview(redeemButton);
    scanButton->setFrame({{half, 0}, {half, kListingBottomBarHeight}});
  }
  redeemButtonContainer_->addSubview(scanButton);
  view()->addSubview(redeemButtonContainer_);

  // Waits hidden just below the bottom edge; showFilterBar() slides it up once a reply has come
  // and filters are known.
  filterView_ = platform::View::create({{0, bounds.size.height}, {bounds.size.width, kListingFilterBarHeight}});
  filterView_->setHidden(true);
  filterView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleTopMargin);
  filterControl_ = platform::SegmentedControl::create({{8, 6}, {bounds.size.width - 16, kListingFilterBarHeight - 12}});
  filterControl_->addTargetActionForControlEvents([weakSelf](platform::Control& control) {
    if (auto self = weakSelf.lock()) self->filterChanged(static_cast<platform::SegmentedControl&>(control).selectedSegmentIndex());
  }, platform::ControlEvents::ValueChanged);
  filterView_->addSubview(filterControl_);
  view()->addSubview(filterView_);

  // Comes after the table and the delegate exist, for it shows the loading indicator in the one
  // and gives the other to the request. It also fixes dataPath_ where none was set.
  startContentsRequest();

  auto nav = navigationController();
  if (nav && nav->viewControllers().size() > 1) {
    auto back = KTUIBarButtonItem::createWithTitleIsLeftButtonIsBackButton(platform::localizedString("BACK_BUTTON"), true, true);
    back->addTargetActionForControlEvents([weakSelf](platform::Control&) {
      if (auto self = weakSelf.lock(); self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, platform::ControlEvents::TouchUpInside);
    auto item = platform::BarButtonItem::createWithCustomView(back);
    item->setWidth(back->frame().size.width);
    navigationItem()->setLeftBarButtonItem(item);
  }
  auto cancel = makeTitledBarButtonItem(platform::localizedString("CANCEL"), [weakSelf] {
    auto self = weakSelf.lock();
    if (auto container = self ? std::dynamic_pointer_cast<StoreNavigationController>(self->navigationController()) : nullptr) {
      container->dismiss();
    }
  });
  navigationItem()->setRightBarButtonItem(cancel);

  // The bottom bar belongs to the root listing. A category gives its 50 points to the table, so
  // 474 becomes 524, and the pointer is cleared because showFilterBar() takes a null bar as the
  // sign to measure from the view's bottom edge.
  if (!isRootListing()) {
    tableView_->setFrame({tableView_->frame().origin,
                          {bounds.size.width, tableView_->frame().size.height + kListingBottomBarHeight}});
    redeemButtonContainer_->removeFromSuperview();
    redeemButtonContainer_.reset();
  }  // The base applied the theme before these views existed.
  if (auto theme = KTThemeManager::sharedManager().currentTheme()) applyTheme(*theme);
}

// Also runs from the base's viewDidLoad() before the views are made, so the views built by this
// class are tested first. A colour the theme does not have leaves the current one.
void StoreListingViewController::applyTheme(const KTTheme& theme) {
  if (auto background = theme.app_bgd()) view()->setBackgroundColor(*background);
  if (auto header = theme.header_bgd(); header && headerBackground_) headerBackground_->setBackgroundColor(*header);
  if (auto keyline = theme.header_keyline(); keyline && headerBottomBorder_) headerBottomBorder_->setBackgroundColor(*keyline);
  // Bar buttons inside the search bar.
  if (auto cancel = searchDisplay_ ? searchDisplay_->searchBar()->cancelButton() : nullptr) {
    if (auto text = theme.header_text_sub()) cancel->setTitleColorForState(*text, platform::ControlState::Normal);
    cancel->setTitleShadowColorForState(platform::Color::clearColor(), platform::ControlState::Normal);
    cancel->titleLabel()->setShadowOffset({0, 1});
  }
  // The filter bar sits on the bottom bar's colour, which its footer-coloured segments are drawn for.
  if (auto bar = theme.header_bgd()) {
    if (redeemButtonContainer_) redeemButtonContainer_->setBackgroundColor(*bar);
    if (filterView_) filterView_->setBackgroundColor(*bar);
    if (filterControl_) filterControl_->setBackgroundColor(*bar);
  }
  if (auto tint = theme.footer_button_text(); tint && filterControl_) filterControl_->setTintColor(*tint);
}

void StoreListingViewController::viewWillAppear(bool animated) {
  ThemedViewController::viewWillAppear(animated);
  applyTitleView();
  takeOverInteractivePopGesture();
  // viewWillDisappear() gave the old style back, so a search still open on return needs its own
  // style again.
  if (searchDisplay_ && searchDisplay_->isActive()) setStatusBarStyleForActiveSearch(true);
}

// The title in the bar's own label (the theme's bar text colour, as the bar buttons beside it), made once
// the container has named its root listing.
void StoreListingViewController::applyTitleView() {
  const std::string text = navigationItem()->title().empty() ? title() : navigationItem()->title();
  auto current = std::dynamic_pointer_cast<platform::Label>(navigationItem()->titleView());
  // This runs at each appearance, so a label that already shows the text is kept, and without a
  // text the title view stays untouched.
  if (text.empty() || (current && current->text() == text)) return;
  auto bar = navigationController() ? std::dynamic_pointer_cast<KTNavigationBar>(navigationController()->navigationBar())
                                    : nullptr;
  navigationItem()->setTitleView(
      KTNavigationBar::titleLabelWithTextMaxWidthDrawingMode(text, kListingTitleMaxWidth, bar ? bar->drawingMode() : 0));
}

void StoreListingViewController::viewWillDisappear(bool animated) {
  // Both are shared with the next screen, the gesture through the navigation controller and the
  // style through the application, so they are given back before this one goes.
  releaseInteractivePopGesture();
  setStatusBarStyleForActiveSearch(false);
  ThemedViewController::viewWillDisappear(animated);
}

void StoreListingViewController::viewDidLayoutSubviews() {
  ThemedViewController::viewDidLayoutSubviews();
  layoutHeaderAroundSearchBar();
}

void StoreListingViewController::layoutHeaderAroundSearchBar() {
  if (!searchDisplay_ || !headerBackground_) return;
  // The bar's frame moves during a search, so the header is derived from it. For a bar at y 20 and
  // 44 high the ground runs from 0 to 64, the shine lies at 20 and the bottom line at 63; at rest
  // they are 0 to 44, 0 and 43.
  platform::Rect bar = searchDisplay_->searchBar()->frame();
  double width = view()->bounds().size.width;
  // From the top of the screen, so that the header also lies behind the status bar over a moved bar.
  headerBackground_->setFrame({{0, 0}, {width, bar.maxY()}});
  headerShineBorder_->setFrame({{0, bar.minY()}, {width, 1}});
  headerBottomBorder_->setFrame({{0, bar.maxY() - 1}, {width, 1}});
}

void StoreListingViewController::setAllowsInteractivePopGesture(bool allows) {
  if (allows == allowsInteractivePopGesture_) return;
  allowsInteractivePopGesture_ = allows;
  takeOverInteractivePopGesture();
}

void StoreListingViewController::takeOverInteractivePopGesture() {
  swipeBackRole_.takeOver(navigationController(), std::static_pointer_cast<StoreListingViewController>(shared_from_this()));
}

void StoreListingViewController::releaseInteractivePopGesture() { swipeBackRole_.release(this); }

bool StoreListingViewController::isSwipeBack(const platform::GestureRecognizer& gesture) const {
  auto nav = navigationController();
  return nav && &gesture == nav->interactivePopGestureRecognizer().get();
}

bool StoreListingViewController::gestureRecognizerShouldBegin(platform::GestureRecognizer& gesture) {
  auto nav = navigationController();
  // An edge swipe with fewer than two screens in the stack has nothing to go back to. Past that,
  // just the navigation controller's own swipe depends on the allow flag; other gestures may
  // begin.
  if (dynamic_cast<platform::ScreenEdgePanGestureRecognizer*>(&gesture) && (!nav || nav->viewControllers().size() < 2)) {
    return false;
  }
  return !(isSwipeBack(gesture) && !allowsInteractivePopGesture_);
}

bool StoreListingViewController::gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
    platform::GestureRecognizer& a, platform::GestureRecognizer& b) {
  auto isEdgePan = [](platform::GestureRecognizer& g) { return dynamic_cast<platform::ScreenEdgePanGestureRecognizer*>(&g) != nullptr; };
  auto isTablePan = [this](platform::GestureRecognizer& g) { return tableView_ && &g == tableView_->panGestureRecognizer().get(); };
  // The edge swipe and the listing's scrolling may run together, whichever of the two asks. Other
  // pairs, the search results' scrolling among them, get a no here.
  return (isEdgePan(a) && isTablePan(b)) || (isEdgePan(b) && isTablePan(a));
}

bool StoreListingViewController::gestureRecognizerShouldBeRequiredToFailByGestureRecognizer(platform::GestureRecognizer& gesture,
                                                                                          platform::GestureRecognizer& other) {
  // Another edge swipe waits until swipe-back has failed.
  return isSwipeBack(gesture) && !isSwipeBack(other) &&
         dynamic_cast<platform::ScreenEdgePanGestureRecognizer*>(&other) != nullptr;
}

void StoreListingViewController::startContentsRequest() {
  // Cancelled here and replaced below, so a late reply for an earlier filter no longer matches
  // contentsRequest_ and cannot fill the table.
  if (contentsRequest_) contentsRequest_->cancel();
  if (!dataPath_) dataPath_ = rootDataPath();
  data_.clear();
  if (tableView_) tableView_->reloadData();
  Value params = Value::object();
  // A filter is sent when the index points into known filters. A category given its filters by its
  // parent's row can send one with its first request; a root listing that learns them from the
  // reply sends none until it asks again.
  if (filterStrings_ && filterIndex_ >= 0 && static_cast<size_t>(filterIndex_) < filterStrings_->size()) {
    params["filter"] = (*filterStrings_)[static_cast<size_t>(filterIndex_)];
  }
  contentsRequest_ = KTServiceRequest::serviceRequestWithGraphPath(*dataPath_, params, "GET", "", requestDelegate_);
  contentsRequest_->setMaxAttempts(2);
  KTService::sharedService()->queueRequestWithTag(contentsRequest_, kListingTag);
  if (tableView_) showLoadingIndicator(*tableView_);
}

void StoreListingViewController::requestDidComplete(KTServiceRequest& request, const Value& reply) {
  // A reply's own list replaces filters handed over from the parent's row, while a reply without
  // one leaves them as they are.
  if (reply.is_object() && reply.contains("filters") && reply["filters"].is_array()) {
    std::vector<std::string> filters;
    for (const auto& filter : reply["filters"]) filters.push_back(platform::stringValue(filter));
    filterStrings_ = std::move(filters);
  }
  // Only the first reply builds the filter bar.
  if (filterStrings_ && !loaded_) showFilterBar();
  Rows rows;
  // A reply without a "data" array counts as one with no rows and ends in the same message as an
  // empty result.
  if (reply.is_object() && reply.contains("data") && reply["data"].is_array()) rows.assign(reply["data"].begin(), reply["data"].end());
  // Compared by address: a request that was replaced matches neither branch and leaves the rows
  // and loaded_ as they are.
  if (&request == contentsRequest_.get()) {
    data_ = rows;
    if (tableView_) {
      hideLoadingIndicator(*tableView_);
      tableView_->reloadData();
      // A listing (or a filter of it) without a single row says so rather than showing an empty table.
      if (data_.empty()) showErrorMessage(*tableView_, platform::localizedString("GUIDE_DOWNLOAD_EMPTY_LISTING"));
    }
    contentsRequest_.reset();
  } else if (&request == searchRequest_.get()) {
    searchData_ = rows;
    if (auto results = resultsTable()) results->reloadData();
    // Puts back the row height of 60 that typing replaced, and takes the indicator away before a
    // message can go into the table.
    endSearchLoading();
    // A search that finds nothing says so rather than leaving the results blank.
    if (auto results = resultsTable(); results && searchData_.empty()) {
      showErrorMessage(*results, platform::localizedString("GUIDE_DOWNLOAD_NO_RESULTS"));
    }
    searchRequest_.reset();
  } else {
    KT_LOG("Really bad error.");
    return;
  }
  loaded_ = true;
}

// A failure says so and offers to try again: the listing asks anew, the search sends its text again.
void StoreListingViewController::requestDidPermanentlyFail(KTServiceRequest& request) {
  if (&request == contentsRequest_.get()) {
    contentsRequest_.reset();
    showListingFailure();
  } else if (&request == searchRequest_.get()) {
    endSearchLoading();
    // Cleared, so that the failed request is not started again; retrySearch() builds a new one
    // from the text in the bar.
    searchRequest_.reset();
    std::weak_ptr<StoreListingViewController> weakSelf = std::static_pointer_cast<StoreListingViewController>(shared_from_this());
    if (auto results = resultsTable()) {
      showErrorMessageWithRetry(*results, platform::localizedString("CONNECTION_ERROR_MSG"),
                                platform::localizedString("CATALOG_TRY_AGAIN"), [weakSelf] {
                                  if (auto self = weakSelf.lock()) self->retrySearch();
                                });
    }
  }
}

// Said at the first failed attempt: a service that refuses the connection answers at once, and the
// queue's pause before the last attempt would otherwise keep "Loading..." up for half a minute. A reply
// of that last attempt still replaces the message with the listing.
void StoreListingViewController::showListingFailure() {
  if (!tableView_) return;
  std::weak_ptr<StoreListingViewController> weakSelf = std::static_pointer_cast<StoreListingViewController>(shared_from_this());
  showErrorMessageWithRetry(*tableView_, platform::localizedString("COMM_ERROR"), platform::localizedString("CATALOG_TRY_AGAIN"),
                            [weakSelf] {
                              // This may be tapped while the last attempt is still to come;
                              // startContentsRequest() cancels that one first.
                              if (auto self = weakSelf.lock()) self->startContentsRequest();
                            });
}

void StoreListingViewController::retrySearch() {
  if (!searchDisplay_) return;
  const std::string text = searchDisplay_->searchBar()->text();
  if (text.empty()) return;
  searchTextChanged(text);
  // searchTextChanged() has built a new request and armed the timer. The timer is stopped because
  // the search starts here at once, and its expiry would start the same request a second time.
  if (delayTimer_) delayTimer_->invalidate();
  doSearch();
}

void StoreListingViewController::showFilterBar() {
  if (!filterView_ || !filterStrings_) return;
  // The filter bar sits on the bottom bar or, without one, on the view's edge. In a view 568 high
  // the root listing gets bottom 518, top 474 and a table 474 - 44 = 430 high; a category gets
  // 568, 524 and 480.
  double bottom = redeemButtonContainer_ ? redeemButtonContainer_->frame().origin.y : view()->bounds().size.height;
  double top = bottom - kListingFilterBarHeight;
  tableView_->setFrame({tableView_->frame().origin, {tableView_->frame().size.width, top - tableView_->frame().origin.y}});
  filterControl_->removeAllSegments();
  for (size_t i = 0; i < filterStrings_->size(); ++i) filterControl_->insertSegmentWithTitleAtIndexAnimated((*filterStrings_)[i], i, false);
  filterControl_->setSelectedSegmentIndex(filterIndex_);
  filterView_->setHidden(false);
  auto bar = filterView_;
  platform::View::animateWithDuration(0.3, [bar, top] { bar->setFrame({{0, top}, bar->frame().size}); });
}

void StoreListingViewController::filterChanged(int selectedIndex) {
  if (selectedIndex == filterIndex_) return;
  filterIndex_ = selectedIndex;
  // A change made from code shows on the bar too.
  if (filterControl_) filterControl_->setSelectedSegmentIndex(selectedIndex);
  startContentsRequest();
}

std::shared_ptr<platform::TableView> StoreListingViewController::resultsTable() const {
  // Asked first, so that callers leave alone a table that is not loaded yet; the rows wait in
  // searchData_.
  if (!searchDisplay_ || !searchDisplay_->isSearchResultsTableViewLoaded()) return nullptr;
  return searchDisplay_->searchResultsTableView();
}

const StoreListingViewController::Rows& StoreListingViewController::rowsOf(const platform::TableView& table) const {
  // A table other than the listing's own is taken for the search results.
  return &table == tableView_.get() ? data_ : searchData_;
}

int StoreListingViewController::tableViewNumberOfRowsInSection(platform::TableView& table, int) {
  return static_cast<int>(rowsOf(table).size());
}

std::shared_ptr<platform::TableViewCell> StoreListingViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& indexPath) {
  const Rows& rows = rowsOf(table);
  // An index past the end yields a null row and so an empty cell, which covers a table that still
  // asks by an older count.
  Value row = static_cast<size_t>(indexPath.row) < rows.size() ? rows[static_cast<size_t>(indexPath.row)] : Value();
  std::string type = row.is_object() ? platform::stringForKey(row, "type") : std::string();
  // An unknown type still takes up its row, because the row count comes from the same list and
  // index paths must match positions in it.
  if (type != "category" && type != "guide") {
    auto cell = table.dequeueReusableCellWithIdentifier("EmptyCell");
    return cell ? cell : platform::TableViewCell::create(platform::TableViewCellStyle::Default, "EmptyCell");
  }
  if (type == "category") {
    auto cell = std::dynamic_pointer_cast<CategoryTableCell>(table.dequeueReusableCellWithIdentifier(CategoryTableCell::kReuseIdentifier));
    if (!cell) cell = CategoryTableCell::create();
    cell->nameLabel()->setText(platform::stringForKey(row, "name"));
    cell->descriptionLabel()->setText(platform::stringForKey(row, "description"));
    auto placeholder = platform::Image::imageNamed("category_icon_placeholder");
    if (placeholder) placeholder = placeholder->stretchableImageWithLeftCapWidthTopCapHeight(6, 6);
    platform::RemoteImageLoader::shared().setImageWithURL(cell->iconView(), platform::stringForKey(row, "image"), placeholder);
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<GuideTableCell>(table.dequeueReusableCellWithIdentifier(GuideTableCell::kPlainReuseIdentifier));
  if (!cell) cell = GuideTableCell::createPlainRow();
  cell->setDisclosureToDownload();
  cell->titleSubtitleView()->setTitle(platform::stringForKey(row, "name"));
  cell->titleSubtitleView()->setSubtitle(catalogRowSubtitle(row));
  platform::RemoteImageLoader::shared().setImageWithURL(cell->iconView(), platform::stringForKey(row, "icon"),
                                                        platform::Image::imageNamed("convention_image_blank.png"));
  return cell;
}

void StoreListingViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& indexPath) {
  // The selection goes at once; a highlight ended by a timer stands in for it. The timer holds the
  // cell weakly, as the table may drop it sooner.
  table.deselectRowAtIndexPathAnimated(indexPath, false);
  if (auto cell = table.cellForRowAtIndexPath(indexPath)) {
    cell->setHighlighted(true);
    std::weak_ptr<platform::TableViewCell> weakCell = cell;
    platform::Timer::scheduledTimer(kHighlightDuration, false, [weakCell](platform::Timer&) {
      if (auto c = weakCell.lock()) c->setHighlighted(false);
    });
  }
  const Rows& rows = rowsOf(table);
  // Can be reached by a tap on an old search result: typing empties searchData_ but the table is
  // not reloaded until doSearch() runs, so a row on show may have nothing behind it.
  if (static_cast<size_t>(indexPath.row) >= rows.size()) return;
  selectRow(rows[static_cast<size_t>(indexPath.row)], &table != tableView_.get());
}

void StoreListingViewController::selectRow(const Value& row, bool fromSearch) {
  if (!row.is_object()) return;
  std::string type = platform::stringForKey(row, "type");
  if (type == "category") {
    auto listing = create();
    // Set before the push, because viewDidLoad() asks with it: id 12 gives "categories/12/".
    listing->setDataPath("categories/" + platform::stringForKey(row, "id") + "/");
    std::string name = platform::stringForKey(row, "name");
    listing->setCategoryName(name);
    listing->setTitle(name);
    std::string filters = platform::stringForKey(row, "filters");
    // Without this test splitFilters() would turn an empty text into one blank filter, and the bar
    // would get a blank segment.
    if (!filters.empty()) listing->setFilterStrings(splitFilters(filters));
    if (auto nav = navigationController()) nav->pushViewControllerAnimated(listing, true);
    return;
  }
  if (type != "guide") return;
  // "_id" wins where a row has both. The number made from it names the analytics entry, as in
  // "guide_download_42", while the entry itself keeps the id as received.
  Value id = row.contains("_id") ? row["_id"] : row.value("id", Value());
  int guideId = static_cast<int>(platform::integerValue(id));
  // Recorded before the version test and the download, so the entry is there even when one of them
  // ends the method.
  AnalyticsLogger::setAnalyticsMetaDataObjectForKey({{"download_method", fromSearch ? "search" : "browse"}, {"guide_id", id}},
                                                    "guide_download_" + std::to_string(guideId));
  auto summary = GuideSummary::initWithDictionary(row);
  if (!summary) return;
  // Plain numbers are compared: a guide that needs 30 is refused in version 29 and goes ahead in
  // 30. The catalog stays open behind the alert.
  if (summary->minAppVersion > KTAppInfo::applicationVersion()) {
    std::string message = platform::localizedString("APP_UPDATE_MSG") + " (" + std::to_string(summary->minAppVersion) +
                          "). " + platform::localizedString("APP_UPDATE_MSG_INSTR");
    platform::AlertView::create(platform::localizedString("APP_UPDATE_TITLE"), message, {}, platform::localizedString("CLOSE"))->show();
    return;
  }
  // Checked before anything starts: the same guide already downloading stays as it is and the catalog stays open.
  if (!startCatalogDownload(summary)) return;
  if (auto nav = navigationController(); nav && nav->presentingViewController()) nav->dismissViewControllerAnimatedCompletion(true);
}

// An empty text drops the rows, the request and the timer. Another text replaces the request but
// does not start it, and each change starts the pause of kSearchDelay anew, so fast typing ends in
// one search.
void StoreListingViewController::searchTextChanged(const std::string& text) {
  if (text.empty()) {
    searchData_.clear();
    if (searchRequest_) searchRequest_->cancel();
    searchRequest_.reset();
    if (delayTimer_) delayTimer_->invalidate();
    endSearchLoading();
    if (auto results = resultsTable()) results->reloadData();
    return;
  }
  // The counterpart of RedeemViewController::flip(): a search typed after a visit to the redeem
  // side drops that side's key, as flip() drops the search's.
  if (AnalyticsLogger::analyticsMetaDataObjectForKey("redeem_code")) AnalyticsLogger::removeAnalyticsMetaDataObjectForKey("redeem_code");
  AnalyticsLogger::setAnalyticsMetaDataObjectForKey(text, "guide_search_history_key");
  searchData_.clear();
  if (searchRequest_) searchRequest_->cancel();
  Value params = {{"q", text}};
  // Keeps the search inside the enterprise app's own category, as rootDataPath() does for
  // browsing.
  if (KTAppInfo::isEnterprise()) params["catid"] = std::to_string(KTAppInfo::defaultStoreCategory());
  searchRequest_ = KTServiceRequest::serviceRequestWithGraphPath("search/", params, "GET", "", requestDelegate_);
  if (delayTimer_) delayTimer_->invalidate();
  std::weak_ptr<StoreListingViewController> weakSelf = std::static_pointer_cast<StoreListingViewController>(shared_from_this());
  delayTimer_ = platform::Timer::scheduledTimer(kSearchDelay, false, [weakSelf](platform::Timer&) {
    if (auto self = weakSelf.lock()) self->doSearch();
  });
  // This height stays until endSearchLoading() sets 60 again, so a path that ends a search has to
  // call it or the rows keep this one.
  if (auto results = resultsTable()) results->setRowHeight(1200);
}

// Runs when the typing pause ends, or at once from retrySearch(). The text is read again, since
// the bar may have been emptied meanwhile. The reload drops the rows of the previous search, which
// typing left on show.
void StoreListingViewController::doSearch() {
  searchData_.clear();
  if (!searchRequest_ || !searchDisplay_ || searchDisplay_->searchBar()->text().empty()) return;
  if (auto results = resultsTable()) {
    results->reloadData();
    showLoadingIndicator(*results);
  }
  searchRequest_->start();
}

void StoreListingViewController::endSearchLoading() {
  auto results = resultsTable();
  if (!results) return;
  hideLoadingIndicator(*results);
  results->setRowHeight(60);
}

bool StoreListingViewController::searchDisplayControllerShouldReloadTableForSearchString(platform::SearchDisplayController&,
                                                                                         const std::string& text) {
  searchTextChanged(text);
  // An empty text has its table reloaded at once; otherwise the reload waits for doSearch() and
  // the reply.
  return text.empty();
}

void StoreListingViewController::searchDisplayControllerDidLoadSearchResultsTableView(platform::SearchDisplayController&,
                                                                                      platform::TableView& table) {
  table.setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  // The table can load after typing, when there was no table yet to take a height;
  // endSearchLoading() replaces this one with 60 too.
  table.setRowHeight(2000);
}

void StoreListingViewController::searchDisplayControllerWillBeginSearch(platform::SearchDisplayController&) {
  setStatusBarStyleForActiveSearch(true);
}

void StoreListingViewController::searchDisplayControllerWillEndSearch(platform::SearchDisplayController&) {
  if (auto nav = navigationController()) nav->setNavigationBarHidden(false, true);
  setStatusBarStyleForActiveSearch(false);
}

void StoreListingViewController::setStatusBarStyleForActiveSearch(bool active) {
  auto& application = platform::Application::sharedApplication();
  if (!active) {
    // Acts just when an activation has stored a style, so a second end, as when the screen
    // disappears after its search has closed, changes nothing.
    if (statusBarStyleBeforeSearch_) application.setStatusBarStyle(*statusBarStyleBeforeSearch_, true);
    statusBarStyleBeforeSearch_.reset();
    return;
  }
  // Before version 7 the status bar has a ground of its own and the search bar stays below it.
  if (application.systemMajorVersion() < 7 || !headerBackground_) return;
  const platform::Color header = headerBackground_->backgroundColor();
  // A fully transparent header has no colour to choose a style by.
  if (header.alpha() == 0) return;
  // Kept from the first activation, so that a repeated one does not store the search's own style
  // as the one to restore.
  if (!statusBarStyleBeforeSearch_) statusBarStyleBeforeSearch_ = application.statusBarStyle();
  application.setStatusBarStyle(isLightish(header) ? platform::StatusBarStyle::Default
                                                   : platform::StatusBarStyle::LightContent,
                                true);
}

void StoreListingViewController::redeemButtonPressed() {
  if (auto container = std::dynamic_pointer_cast<StoreNavigationController>(navigationController())) {
    container->flipOpenWithCompletion({});
  }
}

void StoreListingViewController::showScanner() {
  auto& seams = KTRouterSeams::shared();
  // A slot that has not been filled counts as a device without a camera.
  if (!seams.deviceHasCamera || !seams.deviceHasCamera()) {
    platform::AlertView::create(platform::localizedString("DEVICE_QR_NOT_SUPPORTED_TITLE"),
                                platform::localizedString("DEVICE_QR_NOT_SUPPORTED_BODY"), {},
                                platform::localizedString("OKAY"))
        ->show();
    return;
  }
  // The catalog steps aside for the scanner; a Cancel there brings it back as it was, so that leaving
  // the scanner never leaves the catalog too.
  std::weak_ptr<platform::ViewController> catalogPresenter;
  std::shared_ptr<platform::ViewController> catalog;
  if (auto nav = navigationController(); nav && nav->presentingViewController()) {
    // Both are read before the dismissal, which undoes the link between presenter and catalog. The
    // catalog is held strongly to outlive it, and the dismissal is not animated, as the scanner is
    // presented right after.
    catalogPresenter = nav->presentingViewController();
    catalog = nav->presentingViewController()->presentedViewController();
    nav->dismissViewControllerAnimatedCompletion(false);
  }
  // The scanner screen registers itself once it exists; until then there is nothing to show.
  auto scanner = KTScreenRegistry::sharedRegistry().makeScreen("ScannerViewController");
  auto main = KTScreenShell::mainStack();
  if (!scanner || !main) return;
  if (auto modular = std::dynamic_pointer_cast<ModularViewController>(scanner)) modular->setupWithParameters({});
  if (auto returning = std::dynamic_pointer_cast<KTReturnsOnCancel>(scanner); returning && catalog) {
    // The block owns the catalog for as long as the scanner keeps the block, and brings it back
    // just where the presenter is still alive and shows nothing else.
    returning->setReturnOnCancel([catalogPresenter, catalog] {
      if (auto presenter = catalogPresenter.lock(); presenter && !presenter->presentedViewController())
        presenter->presentViewControllerAnimatedCompletion(catalog, true);
    });
  }
  main->presentViewControllerAnimatedCompletion(scanner, true);
}

// Names the place the catalog was left from, first match first: an open search in whichever
// listing, then at the root a stored search ahead of a stored code, then plain "root". In a
// category the stored keys do not affect the context and its name is used.
void StoreListingViewController::viewControllerWillBeDismissed() {
  bool root = isRootListing();
  std::string context;
  if (searchDisplay_ && searchDisplay_->isActive()) {
    context = "search";
  } else if (root && AnalyticsLogger::analyticsMetaDataObjectForKey("guide_search_history_key")) {
    context = "search";
  } else if (root && AnalyticsLogger::analyticsMetaDataObjectForKey("redeem_code")) {
    context = "code";
  } else if (root) {
    context = "root";
  } else {
    context = categoryName_.value_or("");
  }
  // Read before the keys are removed below; with no search stored, a null goes into the event.
  auto history = AnalyticsLogger::analyticsMetaDataObjectForKey("guide_search_history_key");
  AnalyticsLogger::logEventWithUserInfo("GuideDownloadViewCancel",
                                        {{"context", context}, {"search_history", history ? *history : Value()}});
  // Cleared so that the next catalog does not report this one's search or code.
  AnalyticsLogger::removeAnalyticsMetaDataObjectForKey("guide_search_history_key");
  AnalyticsLogger::removeAnalyticsMetaDataObjectForKey("redeem_code");
}

}  // namespace kestroval
