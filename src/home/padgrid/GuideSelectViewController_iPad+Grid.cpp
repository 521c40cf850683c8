// The grid of tiles: building it from the installed guides in the stored order, its pages, and opening a
// tile's guide.
#include <algorithm>
#include <cmath>

#include "app/KTAppManager.h"
#include "app/KTAppShellParts.h"
#include "app/routing/KTURL.h"
#include "data/DataController.h"
#include "data/GuideSummary.h"
#include "data/StorageArchive.h"
#include "home/MenuItemButton.h"
#include "home/MenuItemOrganizer.h"
#include "home/StoredMenuOrder.h"
#include "home/padgrid/GuideSelectMenuItem.h"
#include "home/padgrid/GuideSelectViewController_iPad.h"
#include "library/GuideOpener.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringFormat.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/PageControl.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

// ---- building

void GuideSelectViewController_iPad::guidesDidChange() {
  // Notifications are observed before viewDidLoad makes the arranger, so a change reported in
  // between is dropped here; viewWillAppear builds the grid anyway.
  if (!myGuidesView_ || !menuItemOrganizer_) return;
  view()->setNeedsDisplay();
  menuItemsArray_.clear();
  menuItemOrganizer_->clear();
  makeTilesWithSpacing(currentSpacing());
  // Saving after the build gives a guide that had no stored placement one of its own. Without this
  // it would count as new, and move to the front, at the next rebuild.
  saveMenuPositions();
  updatePageCount();
  updateNoGuidesView();
}

// Builds the content items, sorts them, then wraps each in a tile, so menuItemsArray_ and
// guideButtons_ end in the same order. The spacing is a parameter because a turn builds the new
// tiles in the old orientation's spacing first.
void GuideSelectViewController_iPad::makeTilesWithSpacing(const IconSpacingSpec& spacing) {
  menuItemsArray_.clear();
  guideButtons_.clear();
  // The arranger is emptied before the early return, so that losing the last guide also leaves no
  // tiles behind.
  menuItemOrganizer_->purge();
  const auto guides = DataController::sharedDataController().myGuides();
  updateNoGuidesView();
  if (guides.empty()) return;

  std::optional<platform::Color> titleColour;
  if (auto theme = KTThemeManager::sharedManager().currentTheme()) titleColour = theme->color(KTTheme::ColorName::text_main);
  std::vector<std::shared_ptr<GuideSelectMenuItem>> items;
  for (const auto& guide : guides) {
    auto item = GuideSelectMenuItem::create();
    item->setGuide(guide);
    if (titleColour) item->titleLabel()->setTextColor(*titleColour);
    if (guide->isDownloading()) {
      // This has to follow setGuide, which shows the guide without progress. As the guide's
      // delegate, the item then receives the progress updates itself, without the controller.
      item->showDownloadProgress(true);
      guide->delegate = std::static_pointer_cast<GuideDownloadingDelegate>(item);
      auto imageButton = item->guideImageButton();
      imageButton->setImageForState(guide->icon(), platform::ControlState::Normal);
      imageButton->setEnabled(false);
      imageButton->setUserInteractionEnabled(false);
      item->highlight(true);
    }
    items.push_back(item);
  }
  menuItemsArray_ = sortMenuArrayWithSortDict(items, storedMenuPositions());
  menuItemOrganizer_->setMenuItemsPerPage(static_cast<int>(spacing.tilesPerPage));
  menuItemOrganizer_->setRowsAndColumns(static_cast<int>(spacing.rows()), static_cast<int>(spacing.columns));
  for (unsigned i = 0; i < menuItemsArray_.size(); ++i) {
    auto tile = makeTile(menuItemsArray_[i], i, spacing);
    menuItemOrganizer_->addMenuItem(tile);
    guideButtons_.push_back(tile);
  }
}

// The index decides both the tile's place and its tag, so it must be the item's index in the
// sorted list. The guide id is what later ties a touched tile back to its item and guide.
GuideSelectViewController_iPad::Tile GuideSelectViewController_iPad::makeTile(
    const std::shared_ptr<GuideSelectMenuItem>& item, unsigned index, const IconSpacingSpec& spacing) {
  const auto& guide = item->guide();
  const platform::Point origin = spacing.originForTileAtIndexPageWidth(index, myGuidesView_->bounds().size.width);
  auto tile = MenuItemButton::createWithFrameImageCaptionIsInFolder(
      {origin.x, origin.y, item->frame().size.width, item->frame().size.height}, nullptr, "", false);
  tile->setTag(kTileTagBase + static_cast<int>(index));
  tile->setUrl(KTURL::URLWithString(platform::stringWithFormat("kestroval://guide/%i/", guide->guideId)));
  tile->setAccessibilityLabel(guide->name.value_or(""));
  tile->setMenuItemButtonId(guide->guideId);

  auto weak = weakSelf();
  // Turns a member function into a control action. The controller holds the tiles and the tiles
  // hold their actions, so a strong reference here would form a cycle; once the controller is gone
  // the action does nothing.
  auto onTile = [weak](void (GuideSelectViewController_iPad::*action)(MenuItemButton&)) {
    return [weak, action](platform::Control& sender) {
      auto self = weak.lock();
      auto* touched = dynamic_cast<MenuItemButton*>(&sender);
      if (self && touched) ((*self).*action)(*touched);
    };
  };
  tile->addTargetActionForControlEvents(onTile(&GuideSelectViewController_iPad::highlight), platform::ControlEvents::TouchDown);
  tile->addTargetActionForControlEvents(onTile(&GuideSelectViewController_iPad::unhighlight),
                                        platform::ControlEvents::TouchDragExit | platform::ControlEvents::TouchUpOutside);
  tile->addTargetActionForControlEvents(
      [weak](platform::Control& sender) {
        auto self = weak.lock();
        auto* touched = dynamic_cast<MenuItemButton*>(&sender);
        if (!self || !touched) return;
        // launchGuide must run before doneDraggedWithEvent, which clears the dragging flag. The
        // other way round, the touch that ends a drag would open the guide.
        self->launchGuide(*touched);
        self->doneDraggedWithEvent(*touched);
      },
      platform::ControlEvents::TouchUpInside);
  // A release outside the tile ends a drag as well. Outside edit mode this handler returns early,
  // which is why unhighlight is registered for the same event above.
  tile->addTargetActionForControlEvents(onTile(&GuideSelectViewController_iPad::doneDraggedWithEvent),
                                        platform::ControlEvents::TouchUpOutside);
  if (guide->isDownloading()) {
    tile->setEnabled(false);
    tile->setUserInteractionEnabled(false);
  }
  // The tile takes the touches; what it shows only draws.
  item->setUserInteractionEnabled(false);
  tile->setAutoresizesSubviews(true);
  tile->setContentView(item);
  tile->setAlpha(0);
  myGuidesView_->insertSubviewAtIndex(tile, 0);
  platform::View::animateWithDuration(kTileFadeDuration, [tile] { tile->setAlpha(1); });
  return tile;
}

// Moves the tiles to the cells of their indices and leaves their sizes alone. The list must
// therefore be in grid order.
void GuideSelectViewController_iPad::layoutGuideButtonsIconSpacingSpec(const std::vector<Tile>& tiles,
                                                                      const IconSpacingSpec& spacing) {
  const double pageWidth = myGuidesView_->bounds().size.width;
  for (unsigned i = 0; i < tiles.size(); ++i) {
    platform::Rect frame = tiles[i]->frame();
    frame.origin = spacing.originForTileAtIndexPageWidth(i, pageWidth);
    tiles[i]->setFrame(frame);
  }
}

void GuideSelectViewController_iPad::updateNoGuidesView() {
  if (!noGuidesViewContainer_) return;
  // Asks the data rather than the tiles, so the answer is right even while the grid is being
  // rebuilt. The notice and the grid swap: exactly one of them is unhidden.
  const bool none = DataController::sharedDataController().myGuides().empty();
  noGuidesViewContainer_->setHidden(!none);
  myGuidesView_->setHidden(none);
}

// ---- stored order

std::vector<std::shared_ptr<GuideSelectMenuItem>> GuideSelectViewController_iPad::sortMenuArrayWithSortDict(
    const std::vector<std::shared_ptr<GuideSelectMenuItem>>& items, const std::map<int, int>& placements) {
  auto sorted = items;
  auto placementOf = [&placements](const std::shared_ptr<GuideSelectMenuItem>& item) -> std::optional<int> {
    if (!item->guide()) return std::nullopt;
    auto found = placements.find(item->guide()->guideId);
    return found == placements.end() ? std::nullopt : std::optional<int>(found->second);
  };
  // A guide new to the grid comes first, where the user sees it.
  std::stable_sort(sorted.begin(), sorted.end(), [&](const auto& x, const auto& y) {
    auto px = placementOf(x);
    auto py = placementOf(y);
    // Two guides without a placement compare as equal, so the stable sort keeps their given order.
    // With placements {7: 0, 3: 1} and guides 3, 7, 9, the result is 9, 7, 3.
    if (!px) return py.has_value();
    if (!py) return false;
    return *px < *py;
  });
  return sorted;
}

std::map<int, int> GuideSelectViewController_iPad::storedMenuPositions() {
  return storedMenuPlacementsForKey(kGuideSelectMenuKey);
}

void GuideSelectViewController_iPad::saveMenuPositions() {
  auto stored = StorageArchive::getObjectForKey(kGuideSelectMenuKey);
  // Starts from the stored object, so entries of guides without a tile survive the save. A missing
  // value, or one that is not an object, is replaced by a fresh object.
  platform::Value order = stored && stored->is_object() ? *stored : platform::Value::object();
  for (const auto& tile : menuItemOrganizer_->menuItemsArray()) order[std::to_string(tile->menuItemButtonId())] = tile->placement();
  StorageArchive::setObjectWithKey(order, kGuideSelectMenuKey);
}

void GuideSelectViewController_iPad::deleteMenuItemPositionFromArchive(int guideId) {
  auto stored = StorageArchive::getObjectForKey(kGuideSelectMenuKey);
  if (!stored || !stored->is_object()) return;
  stored->erase(std::to_string(guideId));
  StorageArchive::setObjectWithKey(*stored, kGuideSelectMenuKey);
}

// ---- pages

void GuideSelectViewController_iPad::updatePageCount() {
  if (!myGuidesView_ || !menuItemOrganizer_) return;
  // At least 1, since the count is a divisor below.
  const int perPage = std::max(1, menuItemOrganizer_->menuItemsPerPage());
  const int tiles = static_cast<int>(menuItemOrganizer_->menuItemsArray().size());
  // Rounds up: with 12 per page, 13 tiles give 24 / 12 = 2 pages, 12 give 23 / 12 = 1, and none
  // give 11 / 12 = 0.
  const int pages = (tiles + perPage - 1) / perPage;
  pageControl_->setNumberOfPages(pages);
  const platform::Size size = myGuidesView_->bounds().size;
  myGuidesView_->setContentSize({pages * size.width, size.height});
  pageControl_->setHidden(pages < 2);
}

void GuideSelectViewController_iPad::scrollViewDidScroll(platform::ScrollView& scrollView) {
  const double width = scrollView.bounds().size.width;
  // A view without width would make the division below meaningless.
  if (width <= 0) return;
  // The page changes when half of the next one is in view. At a width of 768, an offset of 300
  // gives floor(-0.11) + 1 = 0 and an offset of 400 gives floor(0.02) + 1 = 1.
  const int page = static_cast<int>(std::floor((scrollView.contentOffset().x - width / 2) / width)) + 1;
  if (page != pageControl_->currentPage()) pageControl_->setCurrentPage(page);
}

void GuideSelectViewController_iPad::changePage() { changePageToIndex(pageControl_->currentPage()); }

void GuideSelectViewController_iPad::changePageToIndex(int page) {
  const platform::Size size = myGuidesView_->bounds().size;
  // The target is the page's whole rectangle: page 2 at a width of 768 starts at x = 1536.
  myGuidesView_->scrollRectToVisibleAnimated({size.width * page, 0, size.width, size.height}, true);
}

// ---- opening

std::shared_ptr<GuideSelectMenuItem> GuideSelectViewController_iPad::menuItemForGuideId(int guideId) const {
  // Tiles and items are matched by guide id and not by index, because dragging can reorder the
  // tiles while this list keeps its order.
  for (const auto& item : menuItemsArray_)
    if (item->guide() && item->guide()->guideId == guideId) return item;
  return nullptr;
}

void GuideSelectViewController_iPad::highlight(MenuItemButton& tile) {
  if (auto item = menuItemForGuideId(tile.menuItemButtonId())) item->highlight(true);
}

void GuideSelectViewController_iPad::unhighlight(MenuItemButton& tile) {
  if (auto item = menuItemForGuideId(tile.menuItemButtonId())) item->highlight(false);
}

void GuideSelectViewController_iPad::launchGuide(MenuItemButton& tile) {
  // The touch that ends a drag opens nothing; the end of the drag still needs the flag.
  if (tile.isDragging()) return;
  unhighlight(tile);
  auto guide = DataController::sharedDataController().guideForId(tile.menuItemButtonId());
  // The guide is looked up again at the touch, as it may have been removed or started downloading
  // since the tile was made.
  if (!guide || guide->isDownloading()) return;
  // Made at the first opening and kept for later ones. Its callback holds the controller weakly,
  // since the controller owns the opener.
  if (!opener_) {
    auto weak = weakSelf();
    opener_ = GuideOpener::create([weak] { if (auto self = weak.lock()) self->pushMenuViewController(); });
  }
  if (opener_->openGuideOverView(guide, view(), storeNavigationController_)) tile.setIsDragging(false);
}

void GuideSelectViewController_iPad::pushMenuViewController() {
  // The factory is a hook that may be unset. Without a split view or a navigation controller the
  // grid simply stays, with a log entry.
  auto& make = KTAppShellParts::shared().makeSplitViewController;
  auto split = make ? make() : nullptr;
  auto nav = navigationController();
  if (!split || !nav) {
    KT_LOG("no split view to show the guide in");
    return;
  }
  // Registered before the push; viewWillAppear clears it again when the grid comes back.
  KTAppManager::sharedManager().setSplitViewController(split);
  // The push is unanimated and runs inside the block given to the flip, which keeps both
  // controllers alive until then.
  GuideOpener::pushHomeInsideFlip(nav->view(), [nav, split] { nav->pushViewControllerAnimated(split, false); });
}

}  // namespace kestroval
