/*
 * Turns typed text into paged searches and shows the replies as table sections, rows and headers.
 * updateSearchText resets the paging and calls reloadData, which hands copies of the current state
 * to a one-at-a-time worker queue; showPage takes the reply back on the main thread and reloads
 * the table. Scrolling to the end calls reloadData again from the offset the last page returned.
 * Three fields tie these steps together: searchGeneration_ decides whether a reply counts,
 * isSearching_ whether scrolling may ask for another page, and shouldClearSearchResults_ whether
 * the groups held are stale.
 */
#include "home/search/GuideSearchResultsView.h"

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "app/KTAppManager.h"
#include "app/routing/KTURLManager.h"
#include "data/Guide.h"
#include "data/Event.h"
#include "data/PoiStoreManager.h"
#include "data/SQLManager.h"
#include "home/search/GuideSearchResultScreens.h"
#include "home/search/SearchMatchSnippet.h"
#include "home/search/SearchRowText.h"
#include "home/search/GuideSearchResultTableCell.h"
#include "home/search/GuideSearchResultTableHeader.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/ActivityIndicatorView.h"
#include "platform/kit/Application.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/InterfaceRegistry.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/Screen.h"
#include "platform/kit/ViewController.h"
#include "ui/KTImageAdditions.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

namespace {

using platform::Rect;

constexpr double kSpinnerSide = 20;
constexpr double kPhoneRowWidth = 310;
constexpr double kTabletPortraitRowWidth = 520;
constexpr double kTabletLandscapeRowWidth = 715;
constexpr const char* kOutsideShownGroups = "This should never happen!!  Investigate!";

size_t hitCount(const std::vector<GuideSearchResultGroup>& groups) {
  size_t count = 0;
  for (const auto& group : groups) count += group.items().size();
  return count;
}

// Walks the top-level objects from the back and returns the last one that is a T, or null when
// there is none.
template <class T>
std::shared_ptr<T> lastObjectOfClass(const platform::LoadedInterface& loaded) {
  for (auto it = loaded.topLevelObjects.rbegin(); it != loaded.topLevelObjects.rend(); ++it) {
    if (auto object = std::dynamic_pointer_cast<T>(*it)) return object;
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<GuideSearchResultsView> GuideSearchResultsView::create(const Rect& frame) {
  // setup calls shared_from_this, which needs a shared pointer that already owns the view, so it
  // runs after make and not in the constructor.
  auto view = View::make<GuideSearchResultsView>(frame);
  view->setup();
  return view;
}

GuideSearchResultsView::GuideSearchResultsView(const Rect& frame) : platform::View(frame) {}

// The queue's destructor waits for a page still running; its reply finds the view gone and is dropped.
GuideSearchResultsView::~GuideSearchResultsView() = default;

void GuideSearchResultsView::setup() {
  GuideSearchResultTableCell::registerInterface();
  GuideSearchResultTableHeader::registerInterface();
  double width = bounds().size.width;
  if (!tableView_) {
    tableView_ = platform::TableView::create(bounds());
    tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    tableView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
    auto footer = platform::View::create(Rect(0, 0, width, kFooterHeight));
    footer->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
    spinner_ = platform::ActivityIndicatorView::createWithStyle(platform::ActivityIndicatorViewStyle::Gray);
    spinner_->setFrame(Rect(width / 2 - kSpinnerSide / 2, 30, kSpinnerSide, kSpinnerSide));
    spinner_->setHidesWhenStopped(true);
    spinner_->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin | platform::Autoresizing::FlexibleRightMargin);
    feedbackLabel_ = platform::Label::create(Rect(0, 0, width, kFooterHeight));
    feedbackLabel_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
    feedbackLabel_->setTextAlignment(platform::TextAlignment::Center);
    feedbackLabel_->setFont(platform::Font::fontWithName("HelveticaNeue", 11));
    auto theme = KTThemeManager::sharedManager().currentTheme();
    if (auto color = theme ? theme->header_text_sub() : std::nullopt) feedbackLabel_->setTextColor(*color);
    feedbackLabel_->setAlpha(0);
    footer->addSubview(spinner_);
    footer->addSubview(feedbackLabel_);
    tableView_->setTableFooterView(footer);
    tableView_->setAlpha(kTableAlpha);
    addSubview(tableView_);
  }
  auto self = std::static_pointer_cast<GuideSearchResultsView>(shared_from_this());
  // The view owns the table, so the table gets weak references back; strong ones would form a
  // cycle and neither would be freed.
  tableView_->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
  tableView_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
  searchResults_.clear();
  currentOffset_ = 0;
  limit_ = 20;
  minimumSearchLength_ = 3;
  setBackgroundColor(platform::Color::clearColor());
  searchOperationQueue_ = std::make_unique<platform::OperationQueue>();
  // With one search at a time, at most a single older search can still be running once reloadData
  // has cancelled the waiting ones.
  searchOperationQueue_->setMaxConcurrentOperationCount(1);
  searchFunction_ = GuideSearchDataSource::performSearchWithStringOffsetLimitTypeWithGuide;
  reloadData();
}

// Counts UTF-16 units, so a character outside the basic plane, such as U+1F600, counts as two. An
// unset text counts as empty. With a minimum of 3, "ab" is too short and "abc" is enough.
bool GuideSearchResultsView::textIsLongEnough() const {
  return platform::utf16Length(searchText_.value_or("")) >= minimumSearchLength_;
}

// A long enough text starts a new search and leaves the old hits on screen until its first page
// arrives. A shorter one starts none, shows the hint and empties the table.
void GuideSearchResultsView::updateSearchText(const std::string& text) {
  searchText_ = text;
  if (textIsLongEnough()) {
    resetSearchResults();
    reloadData();
    return;
  }
  // resetSearchResults only marks the groups as stale; they are removed below, and the table fades
  // only if there was something to remove.
  bool groupsWereShown = !searchResults_.empty();
  resetSearchResults();
  updateHelperText();
  if (groupsWereShown) {
    searchResults_.clear();
    View::transitionWithViewDurationOptionsAnimationsCompletion(
        tableView_, kReloadTransitionSeconds, platform::AnimationOptions::TransitionCrossDissolve,
        [this] { tableView_->reloadData(); });
  }
}

// Rewinds paging to offset 0 and opens a new generation, so replies still under way no longer
// count. The groups stay in searchResults_, marked as stale, until a page replaces them.
void GuideSearchResultsView::resetSearchResults() {
  currentOffset_ = 0;
  didReachEndOfSearch_ = false;
  shouldClearSearchResults_ = true;
  ++searchGeneration_;
  // A page of the older text may still be on its way; this search waits for none of it.
  isSearching_ = false;
}

void GuideSearchResultsView::reloadData() {
  if (!searchText_ || !textIsLongEnough()) return;
  isSearching_ = true;
  // Drops pages still waiting in the queue. One already running is dealt with by the generation
  // check in showPage.
  searchOperationQueue_->cancelAllOperations();
  spinner_->startAnimating();
  updateHelperText();
  std::weak_ptr<GuideSearchResultsView> weakSelf = std::static_pointer_cast<GuideSearchResultsView>(shared_from_this());
  // Everything the worker needs is copied now, on the main thread; the worker touches no field.
  auto search = searchFunction_;
  std::string text = *searchText_;
  int offset = currentOffset_;
  int limit = limit_;
  unsigned type = dataSourceType_;
  // The strong reference travels with the block and keeps the guide alive while the worker
  // searches; it is null when the guide is already gone.
  std::shared_ptr<Guide> guide = guide_.lock();
  unsigned generation = searchGeneration_;
  searchOperationQueue_->addOperationWithBlock([=] {
    auto page = std::make_shared<GuideSearchPage>(search(text, offset, limit, type, guide));
    platform::dispatchMain([weakSelf, generation, page] {
      if (auto self = weakSelf.lock()) self->showPage(generation, std::move(*page));
    });
  });
}

void GuideSearchResultsView::showPage(unsigned generation, GuideSearchPage page) {
  // Typing "cas" and then "cast" raises the generation from, say, 1 to 2. The reply for "cas"
  // still carries 1 and ends here, before it can change isSearching_ or the newer search's offset.
  if (generation != searchGeneration_) return;
  isSearching_ = false;
  // The next offset is the one the search returned, not the old offset plus limit_, so the search
  // function decides where the next page starts.
  currentOffset_ = page.currentOffset;
  if (shouldClearSearchResults_) searchResults_.clear();
  for (auto& group : page.searchResults) {
    // A page can end in the middle of a group. If the last section holds 5 hits of a group and the
    // new page opens with 3 more, they become one section of 8. Only the last section is compared,
    // so a group's hits must arrive in succession.
    if (!searchResults_.empty() && searchResults_.back().sharesGroupWith(group)) {
      searchResults_.back().mergeWithGroup(group);
    } else {
      searchResults_.push_back(group);
    }
  }
  // Has to be false before the reload below, since numberOfSectionsInTableView reports 0 while it
  // is true.
  shouldClearSearchResults_ = false;
  std::weak_ptr<GuideSearchResultsView> weakSelf = std::static_pointer_cast<GuideSearchResultsView>(shared_from_this());
  View::transitionWithViewDurationOptionsAnimationsCompletion(
      tableView_, kReloadTransitionSeconds, platform::AnimationOptions::TransitionCrossDissolve,
      [this] { tableView_->reloadData(); },
      [weakSelf](bool) {
        // Runs after the reload, because updateHelperText asks the table for its section count.
        if (auto self = weakSelf.lock()) self->updateHelperText();
      });
  // A page short of the limit is the last. With a limit of 20, 12 + 5 = 17 hits end the search,
  // while 12 + 8 = 20 leave it open and the spinner turning, even if the next page then proves
  // empty.
  if (hitCount(page.searchResults) < static_cast<size_t>(limit_)) {
    didReachEndOfSearch_ = true;
    spinner_->stopAnimating();
  }
  if (auto owner = delegate()) owner->guideSearchResultsViewDidUpdate(*this);
}

// Shows a hint only when no search is pending and no current sections are on show. Otherwise it
// returns before stopping the spinner, which may therefore go on between pages.
void GuideSearchResultsView::updateHelperText() {
  bool showsSections = tableView_->numberOfSections() > 0 && !searchResults_.empty() && !shouldClearSearchResults_;
  auto label = feedbackLabel_;
  if (showsSections || isSearching_) {
    View::animateWithDuration(kHintFadeSeconds, [label] { label->setAlpha(0); });
    return;
  }
  spinner_->stopAnimating();
  View::animateWithDuration(kHintFadeSeconds, [label] { label->setAlpha(1); });
  // An unset text and a short one such as "ab" give SEARCH_TOO_SHORT, and "" gives SEARCH_START. A
  // long enough text gets the no-results key, since this point is reached only with no search
  // pending and no hits to show.
  const char* key = "SEARCH_TOO_SHORT";
  if (searchText_ && searchText_->empty()) {
    key = "SEARCH_START";
  } else if (searchText_ && textIsLongEnough()) {
    key = "GUIDE_DOWNLOAD_NO_RESULTS";
  }
  feedbackLabel_->setText(platform::localizedString(key));
}

int GuideSearchResultsView::numberOfSectionsInTableView(platform::TableView&) {
  return shouldClearSearchResults_ ? 0 : static_cast<int>(searchResults_.size());
}

int GuideSearchResultsView::tableViewNumberOfRowsInSection(platform::TableView&, int section) {
  if (shouldClearSearchResults_ || section < 0 || section >= static_cast<int>(searchResults_.size())) return 0;
  return static_cast<int>(searchResults_[section].items().size());
}

// Returns null for a path outside the groups. The pointer reaches into searchResults_, so it holds
// only until the groups next change. Stale groups are not excluded: a tap on an old row still
// finds its hit while a newer search runs.
const platform::Value* GuideSearchResultsView::rowAt(const platform::IndexPath& indexPath) const {
  if (indexPath.section < 0 || indexPath.section >= static_cast<int>(searchResults_.size())) return nullptr;
  const auto& items = searchResults_[indexPath.section].items();
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(items.size())) return nullptr;
  return &items[indexPath.row];
}

// An answer from the owner is remembered and not asked for again. The default is returned without
// being stored, so an owner set later can still name its own cell.
std::string GuideSearchResultsView::cellNibName() {
  if (!tableCellNibString_) {
    auto owner = delegate();
    auto answer = owner ? owner->nibNameForTableCell(*this) : std::nullopt;
    if (answer) tableCellNibString_ = answer;
  }
  return tableCellNibString_.value_or(GuideSearchResultTableCell::kInterfaceName);
}

std::string GuideSearchResultsView::headerNibName() {
  if (!tableHeaderNibString_) {
    auto owner = delegate();
    auto answer = owner ? owner->nibNameForTableHeader(*this) : std::nullopt;
    if (answer) tableHeaderNibString_ = answer;
  }
  return tableHeaderNibString_.value_or(GuideSearchResultTableHeader::kInterfaceName);
}

// The row width of the device, but never wider than the table: a row wider than the popover or pane
// that shows it would run past its edge with its snippet cut mid-word.
double GuideSearchResultsView::cellWidth() const {
  double width = kPhoneRowWidth;
  if (platform::Screen::mainScreen().idiom() == platform::UserInterfaceIdiom::Pad) {
    bool landscape = platform::isLandscape(platform::Application::sharedApplication().statusBarOrientation());
    width = landscape ? kTabletLandscapeRowWidth : kTabletPortraitRowWidth;
  }
  const double tableWidth = tableView_ ? tableView_->bounds().size.width : 0;
  // A tablet in landscape starts at 715: a table 320 wide lowers that to 320, one 1024 wide leaves
  // it. A missing table or one without width sets no limit.
  return tableWidth > 0 ? std::min(width, tableWidth) : width;
}

// A full-text hit found by its track, category or label says so in its snippet; map hits have no snippet.
platform::Value GuideSearchResultsView::shownRow(const platform::Value& row) const {
  if (dataSourceType_ == 1 || !searchText_) return row;
  return rowShowingItsMatch(row, *searchText_);
}

// A cell loaded fresh from the row file, framed at the row width and filled: used for rows without a
// free reused cell and, always, for measuring.
std::shared_ptr<platform::TableViewCell> GuideSearchResultsView::loadFilledCell(const platform::IndexPath& indexPath) {
  auto loaded = platform::InterfaceRegistry::shared().loadInterfaceNamed(cellNibName());
  auto cell = loaded ? lastObjectOfClass<GuideSearchResultTableCell>(*loaded) : nullptr;
  if (!cell) return nullptr;
  // The height of 100 is a starting value; tableViewHeightForRowAtIndexPath reads the height the
  // cell has after filling.
  cell->setFrame(Rect(0, 0, cellWidth(), 100));
  if (const auto* row = rowAt(indexPath)) cell->layoutCellWithDict(shownRow(*row));
  return cell;
}

std::shared_ptr<platform::TableViewCell> GuideSearchResultsView::tableViewCellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& indexPath) {
  std::string nib = cellNibName();
  auto cell = std::dynamic_pointer_cast<GuideSearchResultTableCell>(table.dequeueReusableCellWithIdentifier(nib));
  if (!cell) {
    auto loaded = platform::InterfaceRegistry::shared().loadInterfaceNamed(nib);
    cell = loaded ? lastObjectOfClass<GuideSearchResultTableCell>(*loaded) : nullptr;
    if (!cell) return platform::TableViewCell::create(platform::TableViewCellStyle::Default, nib);
    cell->setFrame(Rect(0, 0, cellWidth(), 100));
  }
  const auto* row = rowAt(indexPath);
  if (!row) {
    KT_LOG(kOutsideShownGroups);
    return cell;
  }
  cell->layoutCellWithDict(shownRow(*row));
  cell->setAlpha(kTableAlpha);
  return cell;
}

// Measures by filling a throwaway cell. It must get the same width and text as the cell shown,
// which is why both paths use cellWidth and shownRow; if they differed, rows could come out too
// tall or too short.
std::optional<double> GuideSearchResultsView::tableViewHeightForRowAtIndexPath(platform::TableView&,
                                                                                const platform::IndexPath& indexPath) {
  auto cell = loadFilledCell(indexPath);
  if (!cell) return std::nullopt;
  return cell->frame().size.height;
}

std::optional<double> GuideSearchResultsView::tableViewHeightForHeaderInSection(platform::TableView&, int) {
  auto loaded = platform::InterfaceRegistry::shared().loadInterfaceNamed(headerNibName());
  if (!loaded || !loaded->firstObject()) return std::nullopt;
  return loaded->firstObject()->frame().size.height;
}

std::shared_ptr<platform::View> GuideSearchResultsView::tableViewViewForHeaderInSection(platform::TableView&,
                                                                                        int section) {
  auto loaded = platform::InterfaceRegistry::shared().loadInterfaceNamed(headerNibName());
  if (!loaded || !loaded->firstObject()) return nullptr;
  auto header = loaded->firstObject();
  header->setClipsToBounds(false);
  header->setBackgroundColor(platform::Color::whiteColor());
  header->setAlpha(kTableAlpha);
  // From here on the header is returned as far as it could be filled: without a group or a menu
  // item it keeps the contents of its interface file.
  if (section < 0 || section >= static_cast<int>(searchResults_.size())) return header;
  const auto& menuItem = searchResults_[section].menuItem();
  if (!menuItem) return header;
  if (auto title = loaded->outlet<platform::Label>("titleLabel")) title->setText(menuItem->caption().value_or(""));
  if (auto imageView = loaded->outlet<platform::ImageView>("imageView"); imageView && menuItem->image) {
    // Guides name an item's picture with or without its extension; the picture is a PNG either way.
    std::string name = menuItem->image->ends_with(".png") ? *menuItem->image : *menuItem->image + ".png";
    // Looks among the app's images first, then for a file found through SQLManager; "map" and
    // "map.png" both look for "map.png".
    std::shared_ptr<const platform::Image> image = platform::Image::imageNamed(name);
    if (!image) {
      if (auto path = SQLManager::sharedSQLManager().pathForResource(name)) {
        image = imageWithContentsOfResolutionIndependentFile(*path);
      }
    }
    imageView->setImage(image);
  }
  return header;
}

// The owner is asked first and may take the tap. Otherwise events and POIs get a screen pushed;
// another group type pushes nothing, yet the owner is still told, with a null screen. The row is
// deselected on each way out.
void GuideSearchResultsView::tableViewDidSelectRowAtIndexPath(platform::TableView& table,
                                                              const platform::IndexPath& indexPath) {
  const auto* row = rowAt(indexPath);
  if (searchResults_.empty() || !row) {
    table.deselectRowAtIndexPathAnimated(indexPath, false);
    return;
  }
  auto owner = delegate();
  if (owner && owner->didSelectRowFromGuideSearchResultsViewInfo(*this, *row)) {
    table.deselectRowAtIndexPathAnimated(indexPath, true);
    return;
  }
  auto target = targetNavigationController_.lock();
  if (!target) {
    // Falls back to the app's navigation controller and remembers it weakly; if it goes away, the
    // next tap that needs it looks it up again.
    target = KTAppManager::sharedManager().navigationController();
    targetNavigationController_ = target;
    KT_LOG("target nacigation controller is nil, so we set!!!");
  }
  const auto& group = searchResults_[indexPath.section];
  std::shared_ptr<platform::ViewController> screen;
  if (group.type() == GuideSearchResultGroup::kTypeEvents || group.type() == GuideSearchResultGroup::kTypePOIs) {
    screen = resultScreenMaker_ ? resultScreenMaker_(group, *row) : resultScreenForRow(group, *row);
    if (!screen) {
      // A hit whose screen this build lacks says so, as a module without a screen does; the search stays
      // as it was (the owner is not told of a push, so the tablet's popover stays open).
      KTURLManager::alertModuleNotSupported();
      table.deselectRowAtIndexPathAnimated(indexPath, true);
      return;
    }
  }
  if (screen && target) target->pushViewControllerAnimated(screen, true);
  if (owner) owner->didPushViewControllerFromResultsViewPushViewController(*this, screen);
  table.deselectRowAtIndexPathAnimated(indexPath, true);
}

std::shared_ptr<platform::ViewController> GuideSearchResultsView::resultScreenForRow(const GuideSearchResultGroup& group,
                                                                                   const platform::Value& row) {
  std::string idText = searchRowText(row, "id");
  char* end = nullptr;
  // Base 10 is fixed, so "017" is read as 17 and not as an octal number.
  long id = std::strtol(idText.c_str(), &end, 10);
  const auto& screens = GuideSearchResultScreens::shared();
  if (group.type() == GuideSearchResultGroup::kTypeEvents) {
    auto event = SQLManager::sharedSQLManager().getEventWithId(static_cast<int>(id));
    if (event && screens.makeEventScreen) return screens.makeEventScreen(*event);
    return nullptr;
  }
  auto poi = PoiStoreManager::sharedManager().getPoiWithId(static_cast<int>(id));
  if (poi && screens.makePoiScreen) return screens.makePoiScreen(*poi, todoTagForGroup(group));
  return nullptr;
}

std::optional<std::string> GuideSearchResultsView::todoTagForGroup(const GuideSearchResultGroup& group) {
  auto disabled = group.menuItem() ? group.menuItem()->getValueForParam("disableToDo") : std::nullopt;
  // An optional without a value equals neither string, so a missing menu item or parameter keeps
  // the tag. The comparison is exact: "1" switches it off, "True" does not.
  if (disabled == "true" || disabled == "1") return std::nullopt;
  return std::string("exhibitor");
}

void GuideSearchResultsView::scrollViewDidScroll(platform::ScrollView& scrollView) {
  if (auto responder = firstResponder_.lock(); responder && responder->isFirstResponder()) {
    responder->resignFirstResponder();
  }
  if (auto selected = tableView_->indexPathForSelectedRow()) tableView_->deselectRowAtIndexPathAnimated(*selected, true);
  double visibleBottom = scrollView.contentOffset().y + scrollView.frame().size.height;
  // An offset of 600 plus a height of 480 reaches the end of content 1080 high and asks for the
  // next page, once the finger is off. Without the isSearching_ test, further scroll events could
  // request the same offset again, and both replies, being of one generation, would be shown.
  if (visibleBottom >= scrollView.contentSize().height && !scrollView.isDragging() && !isSearching_ &&
      !didReachEndOfSearch_) {
    reloadData();
  }
}

}  // namespace kestroval
