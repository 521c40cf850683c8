// Edit mode, deleting a guide, a bundle that failed its check, and turning the device.
#include <algorithm>

#include "app/KTAppManager.h"
#include "data/DataController.h"
#include "data/GuideSummary.h"
#include "home/MenuItemButton.h"
#include "home/MenuItemOrganizer.h"
#include "home/padgrid/GuideSelectMenuItem.h"
#include "home/padgrid/GuideSelectViewController_iPad.h"
#include "library/GuideLibraryAlerts.h"
#include "platform/kit/Button.h"
#include "platform/kit/PopoverController.h"
#include "platform/kit/Touch.h"

namespace kestroval {

// ---- edit mode

void GuideSelectViewController_iPad::enabledDance() {
  // Done is unhidden before the fade, because a hidden view would not show it, while the
  // context-menu button in the same corner fades out. The animation holds the view itself, not the
  // controller.
  auto done = doneButtonContainerView_;
  done->setHidden(false);
  platform::View::animateWithDuration(kEditModeFadeDuration, [done] { done->setAlpha(1); });
  fadeContextMenuButton(false);
}

// Leaves edit mode however it ends: the Done button, a tap on the background, the app going to the
// background, a bundle that failed its check, or a turn. The arranger's draggable flag stands for
// edit mode, so a second call, or one before the arranger exists, returns at once.
void GuideSelectViewController_iPad::stopMenuDance() {
  if (!menuItemOrganizer_ || !menuItemOrganizer_->isDraggable()) return;
  menuItemOrganizer_->setIsDraggable(false);
  for (const auto& tile : menuItemOrganizer_->menuItemsArray()) {
    tile->disableDance();
    tile->disableDelete();
  }
  auto done = doneButtonContainerView_;
  // The completion hides Done only if its alpha is still 0. If edit mode starts again during the
  // fade, enabledDance has set the alpha back to 1 and the button has to stay.
  platform::View::animateWithDuration(
      kEditModeFadeDuration, [done] { done->setAlpha(0); }, [done](bool) { done->setHidden(done->alpha() == 0); });
  if (contextMenuIsOffered()) fadeContextMenuButton(true);
  menuItemOrganizer_->removeDragFromAll();
}

// Decides whether backgroundTap_ sees a touch by walking from the touched view up through its
// superviews. A touch on a view inside a button is thus refused too, while one on bare grid passes
// and ends edit mode.
bool GuideSelectViewController_iPad::gestureRecognizerShouldReceiveTouch(platform::GestureRecognizer&,
                                                                        const platform::Touch& touch) {
  // Taps on tiles and buttons never end edit mode.
  for (auto view = touch.view(); view; view = view->superview()) {
    if (std::dynamic_pointer_cast<platform::Button>(view)) return false;
  }
  return true;
}

// Ends a drag. Snapping comes before saving, so that the stored placement is the one the tile
// lands in. The dragging flag is cleared last, since the dance test below still reads it.
void GuideSelectViewController_iPad::doneDraggedWithEvent(MenuItemButton& tile) {
  if (!menuItemOrganizer_ || !menuItemOrganizer_->isDraggable()) return;
  tile.deflateMenuItem();
  if (menuItemOrganizer_->enabledDance() && tile.isDragging()) tile.enableDance();
  menuItemOrganizer_->snapMenuItem(tile);
  saveMenuPositions();
  unhighlight(tile);
  if (menuItemOrganizer_->enabledDance()) {
    menuItemOrganizer_->addDragToAll();
  } else {
    menuItemOrganizer_->removeDrag(tile);
  }
  tile.setIsDragging(false);
}

// ---- deleting

// The tablet's edit mode deletes at once: the delete button only shows after a long press on purpose.
void GuideSelectViewController_iPad::deletedMenuItem(MenuItemButton& tile) { removeGuideWithId(tile.menuItemButtonId()); }

// Drops the guide's stored position, its data and its entries in both tile lists. The tags are
// then renumbered over the tiles the arranger holds: if those at 0, 1 and 3 are left, the last
// gets kTileTagBase + 2.
void GuideSelectViewController_iPad::removeGuideWithId(int guideId) {
  auto& data = DataController::sharedDataController();
  auto guide = data.guideForId(guideId);
  deleteMenuItemPositionFromArchive(guideId);
  if (guide) data.destroyGuide(guide);
  std::erase_if(guideButtons_, [guideId](const Tile& tile) { return tile->menuItemButtonId() == guideId; });
  std::erase_if(menuItemsArray_, [guideId](const std::shared_ptr<GuideSelectMenuItem>& item) {
    return item->guide() && item->guide()->guideId == guideId;
  });
  for (size_t i = 0; i < menuItemOrganizer_->menuItemsArray().size(); ++i) {
    menuItemOrganizer_->menuItemsArray()[i]->setTag(kTileTagBase + static_cast<int>(i));
  }
  updatePageCount();
  updateNoGuidesView();
}

void GuideSelectViewController_iPad::invalidGuideDownloaded(const std::string& productId, int invalidType) {
  // Only type 2 deletes the guide. For another type, or a product id without a guide, the alert
  // below is all that happens.
  if (invalidType == 2) {
    if (auto guide = DataController::sharedDataController().guideForProdId(productId)) {
      removeGuideWithId(guide->guideId);
      // The arranger still holds the removed guide's tile: the grid is made again without it.
      stopMenuDance();
      guidesDidChange();
    }
  }
  showInvalidGuideBundleAlert(invalidType);
}

// ---- turning the device: the tiles cross-fade from the one grid to the other

void GuideSelectViewController_iPad::willRotateToInterfaceOrientationDuration(platform::InterfaceOrientation orientation,
                                                                             double duration) {
  ThemedViewController::willRotateToInterfaceOrientationDuration(orientation, duration);
  if (!menuItemOrganizer_) return;
  // The tiles are made anew for the turn, out of edit mode: the screen leaves it with them.
  stopMenuDance();
  // Kept in a member because the animation step needs the old spacing again to lay out the
  // outgoing tiles.
  previousInterfaceOrientation_ = platform::Application::sharedApplication().statusBarOrientation();
  const IconSpacingSpec& from = spacingSpecForInterfaceOrientation(previousInterfaceOrientation_);
  const IconSpacingSpec& to = spacingSpecForInterfaceOrientation(orientation);
  // Holds the old tiles through the turn, as makeTilesWithSpacing empties guideButtons_. They fade
  // out and are removed in didRotateFromInterfaceOrientation.
  deadGuideButtons_ = guideButtons_;
  makeTilesWithSpacing(from);
  layoutGuideButtonsIconSpacingSpec(guideButtons_, from.withPagesOf(to));
  // makeTile has just started a fade to 1; the new tiles go back to 0 so that they appear with the
  // turn.
  for (const auto& tile : guideButtons_) tile->setAlpha(0);
  auto popover = KTAppManager::sharedManager().popOverController();
  wasPopoverVisibleBeforeOrientationChange_ = popover && popover->isPopoverVisible();
  if (wasPopoverVisibleBeforeOrientationChange_) popover->dismissPopoverAnimated(false);
}

void GuideSelectViewController_iPad::willAnimateRotationToInterfaceOrientationDuration(
    platform::InterfaceOrientation orientation, double duration) {
  ThemedViewController::willAnimateRotationToInterfaceOrientationDuration(orientation, duration);
  if (!menuItemOrganizer_) return;
  const IconSpacingSpec& from = spacingSpecForInterfaceOrientation(previousInterfaceOrientation_);
  const IconSpacingSpec& to = spacingSpecForInterfaceOrientation(orientation);
  menuItemOrganizer_->setMenuItemsPerPage(static_cast<int>(to.tilesPerPage));
  menuItemOrganizer_->setRowsAndColumns(static_cast<int>(to.rows()), static_cast<int>(to.columns));
  // The grid's frame is set before the tiles are laid out, because their origins are computed from
  // its width.
  layoutGridFrames(to);
  auto self = weakSelf().lock();
  platform::View::animateWithDuration(duration, [self, from, to] {
    self->layoutGuideButtonsIconSpacingSpec(self->guideButtons_, to);
    for (const auto& tile : self->guideButtons_) tile->setAlpha(1);
    self->layoutGuideButtonsIconSpacingSpec(self->deadGuideButtons_, to.withPagesOf(from));
    for (const auto& tile : self->deadGuideButtons_) tile->setAlpha(0);
  });
}

void GuideSelectViewController_iPad::didRotateFromInterfaceOrientation(platform::InterfaceOrientation fromOrientation) {
  ThemedViewController::didRotateFromInterfaceOrientation(fromOrientation);
  if (!menuItemOrganizer_) return;
  for (const auto& dead : deadGuideButtons_) dead->removeFromSuperview();
  deadGuideButtons_.clear();
  updatePageCount();
  menuItemOrganizer_->refreshTruePositions();
  if (wasPopoverVisibleBeforeOrientationChange_) showContextMenu();
}

}  // namespace kestroval
