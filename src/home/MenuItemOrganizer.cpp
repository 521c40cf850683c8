/*
 * Keeps a grid of icons in order and lets a held icon be dragged to another slot or page.
 * menuItemsArray_ is ordered by placement, and truePositionsArray_ holds the origin of the slot
 * with the same index. A long press reaches menuHeld, which starts the editing look and adds a
 * drag action; each drag step then runs organizeActiveMenuItem, which may start a page-turn timer
 * or shift the icons between two slots. snapMenuItem moves an icon into the slot of its current
 * placement. Callbacks hold the organizer weakly, so it must be owned by a shared_ptr, as the
 * factory arranges.
 */
#include "home/MenuItemOrganizer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "home/DeletedMenuItemDelegate.h"
#include "home/MenuItemButton.h"
#include "platform/foundation/Timer.h"
#include "platform/kit/Control.h"
#include "platform/kit/Gestures.h"
#include "platform/kit/ScrollView.h"

namespace kestroval {

using platform::Point;

namespace {
constexpr size_t kArrangedCapacity = 20;
constexpr size_t kSavedCapacity = 2;
constexpr int kSlotBounces = 4;
}  // namespace

std::shared_ptr<MenuItemOrganizer> MenuItemOrganizer::initWithRowsAndColumnsAndView(
    int rows, int columns, std::shared_ptr<platform::View> canvas) {
  return std::shared_ptr<MenuItemOrganizer>(new MenuItemOrganizer(rows, columns, std::move(canvas)));
}

MenuItemOrganizer::MenuItemOrganizer(int rows, int columns, std::shared_ptr<platform::View> canvas)
    : rows_(rows), cols_(columns), canvasView_(std::move(canvas)) {
  menuItemsArray_.reserve(kArrangedCapacity);
  truePositionsArray_.reserve(kArrangedCapacity);
  rowsColsStack_.reserve(kArrangedCapacity);
  menuItemsStack_.reserve(kSavedCapacity);
  truePositionsStack_.reserve(kSavedCapacity);
  // Page turning reads and moves a scroll view's content offset.
  if (!std::dynamic_pointer_cast<platform::ScrollView>(canvasView_)) allowSwipe_ = false;
}

MenuItemOrganizer::~MenuItemOrganizer() { stopPageTurn(); }

MenuItemOrganizer::Icon MenuItemOrganizer::iconFor(const MenuItemButton& icon) const {
  for (const auto& candidate : menuItemsArray_)
    if (candidate.get() == &icon) return candidate;
  return nullptr;
}

void MenuItemOrganizer::addMenuItem(const Icon& icon) {
  std::weak_ptr<MenuItemOrganizer> weakSelf = weak_from_this();
  // The icon keeps its recognizer, so a strong pointer to the icon in the handler would make a
  // cycle.
  std::weak_ptr<MenuItemButton> weakIcon = icon;
  auto press = platform::LongPressGestureRecognizer::create([weakSelf, weakIcon](platform::GestureRecognizer&) {
    auto self = weakSelf.lock();
    auto held = weakIcon.lock();
    if (self && held) self->menuHeld(*held);
  });
  press->setMinimumPressDuration(kLongPressDuration);
  // Touches must keep reaching the icon after the press is recognised, or no drag would follow.
  press->setCancelsTouchesInView(false);
  icon->addGestureRecognizer(press);
  icon->setLongPress(press);
  icon->setEnabledDelete(enabledDelete_);
  icon->setEnabledDance(enabledDance_);
  // Placement and slot are taken together: the icon's frame at this moment becomes the slot's
  // position, so it must be laid out before being added.
  icon->setPlacement(static_cast<int>(menuItemsArray_.size()));
  menuItemsArray_.push_back(icon);
  truePositionsArray_.push_back(icon->frame().origin);
}

void MenuItemOrganizer::menuHeld(MenuItemButton& icon) {
  auto shared = iconFor(icon);
  if (canvasView_ && shared) canvasView_->bringSubviewToFront(shared);
  // The handler can run more than once in one press; the flag lets the lift happen once per drag.
  if (!icon.isDragging()) {
    icon.setIsDragging(true);
    isDraggable_ = true;
    if (enabledDance_) danceMenuItemsExcept(icon);
    icon.inflateMenuItem();
  }
  addDrag(icon);
}

void MenuItemOrganizer::addDrag(MenuItemButton& icon) {
  // One action per icon: a second one would move it twice for each drag step.
  if (dragActions_.count(&icon)) return;
  std::weak_ptr<MenuItemOrganizer> weakSelf = weak_from_this();
  dragActions_[&icon] = icon.addTargetActionForControlEvents(
      [weakSelf](platform::Control& sender) {
        auto self = weakSelf.lock();
        auto* dragged = dynamic_cast<MenuItemButton*>(&sender);
        if (self && dragged) self->wasDraggedWithEvent(*dragged);
      },
      platform::ControlEvents::TouchDragInside);
}

void MenuItemOrganizer::removeDrag(MenuItemButton& icon) {
  auto it = dragActions_.find(&icon);
  if (it == dragActions_.end()) return;
  icon.removeTargetAction(it->second);
  dragActions_.erase(it);
}

void MenuItemOrganizer::addDragToAll() {
  for (auto& icon : menuItemsArray_) addDrag(*icon);
}

void MenuItemOrganizer::removeDragFromAll() {
  for (auto& icon : menuItemsArray_) removeDrag(*icon);
}

void MenuItemOrganizer::wasDraggedWithEvent(MenuItemButton& icon) {
  auto moved = icon.lastTouchMovement();
  auto c = icon.center();
  icon.setCenter({c.x + moved.x, c.y + moved.y});
  icon.setIsDragging(true);
  organizeActiveMenuItem(icon);
  if (!icon.isInflated()) icon.inflateMenuItem();
}

void MenuItemOrganizer::organizeActiveMenuItem(MenuItemButton& icon) {
  if (allowSwipe_) {
    if (auto scroll = std::dynamic_pointer_cast<platform::ScrollView>(canvasView_))
      handleBoundaryMenuItemAndSwipeDirection(icon, isMenuItemInBoundaryOnScrollView(icon, *scroll));
  }
  auto other = isColliding(icon);
  if (!other) return;
  int order = compareMenuItemWithMenuItem(icon, *other);
  if (order == 0) return;
  // Collected before the dragged icon takes its new placement; afterwards both placements would be
  // equal and the range empty.
  auto between = getMenuItemsBetweenAndMenuItem(icon, *other);
  // Dragging the icon at 1 onto the one at 4 gives it placement 4, and 2, 3 and 4 move back to 1,
  // 2 and 3. The dragged icon itself stays under the finger until it is snapped.
  icon.setPlacement(other->placement());
  if (auto button = icon.deleteButton()) button->setTag(icon.placement());
  // Every icon between moves one slot towards the dragged icon's old slot.
  moveMenuItemsDirection(between, order != -1);
}

int MenuItemOrganizer::isMenuItemInBoundaryOnScrollView(const MenuItemButton& icon,
                                                       const platform::ScrollView& scrollView) {
  int page = getCurrentPageOfScrollView(scrollView);
  double width = scrollView.bounds().size.width;
  double x = icon.frame().origin.x;
  if (menuItemsPerPage_ < 1) menuItemsPerPage_ = kDefaultItemsPerPage;
  if (x <= page * width && page > 0) return kPreviousPage;
  int count = static_cast<int>(menuItemsArray_.size());
  // Rounded up, then counted from zero: 10 icons at 9 per page give 18 / 9 - 1 = 1.
  int lastPage = (count + menuItemsPerPage_ - 1) / menuItemsPerPage_ - 1;
  if (x + kRightEdgeZone >= (page + 1) * width && page < lastPage) return kNextPage;
  return kNoPage;
}

bool MenuItemOrganizer::hasPendingPageTurn() const { return edgeCollideTimer_ && edgeCollideTimer_->isValid(); }

void MenuItemOrganizer::stopPageTurn() {
  if (edgeCollideTimer_) edgeCollideTimer_->invalidate();
  edgeCollideTimer_.reset();
}

void MenuItemOrganizer::handleBoundaryMenuItemAndSwipeDirection(MenuItemButton& icon, int direction) {
  bool atEdge = direction == kPreviousPage || direction == kNextPage;
  bool pending = hasPendingPageTurn();
  // Leaves a running timer alone while the icon stays in an edge zone; restarting it at each drag
  // step would put the turn off as long as the finger moves.
  if (pending == atEdge) return;
  // A pending turn whose icon left the zone is replaced by one that turns no page: it only runs an
  // arrangement step when it fires.
  stopPageTurn();
  std::weak_ptr<MenuItemOrganizer> weakSelf = weak_from_this();
  auto shared = iconFor(icon);
  std::weak_ptr<MenuItemButton> weakIcon = shared;
  platform::Value info = {{"swipeDirection", direction}};
  edgeCollideTimer_ = platform::Timer::scheduledTimer(
      kEdgeHoldDuration, false,
      [weakSelf, weakIcon, direction](platform::Timer&) {
        auto self = weakSelf.lock();
        auto held = weakIcon.lock();
        if (self && held) self->swipePage(*held, direction);
      },
      info);
}

void MenuItemOrganizer::swipePage(MenuItemButton& icon, int direction) {
  auto scroll = std::dynamic_pointer_cast<platform::ScrollView>(canvasView_);
  if (scroll) {
    int page = getCurrentPageOfScrollView(*scroll);
    double width = scroll->bounds().size.width;
    auto f = icon.frame();
    if (direction == kPreviousPage && page >= 1) {
      f.origin.x -= width;
      icon.setFrame(f);
      scroll->setContentOffsetAnimated({(page - 1) * width, 0}, true);
    } else if (direction == kNextPage && page < totalPages()) {
      // The icon moves by the same width as the content, so it stays at the same spot on screen:
      // with pages 320 wide, x = 280 on page 0 becomes 600 on page 1.
      f.origin.x += width;
      icon.setFrame(f);
      scroll->setContentOffsetAnimated({(page + 1) * width, 0}, true);
    }
  }
  // Stopped before arranging, since arranging may start a new timer that must survive.
  stopPageTurn();
  organizeActiveMenuItem(icon);
}

int MenuItemOrganizer::getCurrentPageOfScrollView(const platform::ScrollView& scrollView) {
  double width = scrollView.frame().size.width;
  if (width <= 0) return 0;
  // Rounds to the nearest page: at width 320, an offset of 150 gives -1 + 1 = 0 and 170 gives 0 +
  // 1 = 1.
  return static_cast<int>(std::floor((scrollView.contentOffset().x - width / 2) / width)) + 1;
}

int MenuItemOrganizer::totalPages() const {
  int perPage = std::max(1, rows_ * cols_);
  return (static_cast<int>(menuItemsArray_.size()) - 1) / perPage + 1;
}

MenuItemOrganizer::Icon MenuItemOrganizer::isColliding(const MenuItemButton& icon) const {
  auto c = icon.center();
  for (const auto& other : menuItemsArray_) {
    if (other.get() == &icon) continue;
    auto oc = other->center();
    // Both axes must be close, and fractions are dropped before comparing. The first match in
    // array order wins.
    if (std::abs(static_cast<int>(oc.x - c.x)) <= kCollisionDistance &&
        std::abs(static_cast<int>(oc.y - c.y)) <= kCollisionDistance)
      return other;
  }
  return nullptr;
}

int MenuItemOrganizer::compareMenuItemWithMenuItem(const MenuItemButton& a, const MenuItemButton& b) {
  return a.compare(b);
}

std::vector<MenuItemOrganizer::Icon> MenuItemOrganizer::getMenuItemsBetweenAndMenuItem(const MenuItemButton& a,
                                                                                       const MenuItemButton& b) const {
  int pa = a.placement();
  int pb = b.placement();
  // The range leaves out a and includes b: from 1 to 4 it is 2 to 4, from 4 to 1 it is 1 to 3.
  // Placements serve as indexes, so the array must be sorted without gaps.
  int from = pb < pa ? pb : pa + 1;
  int to = pb < pa ? pa - 1 : pb;
  std::vector<Icon> between;
  for (int i = std::max(0, from); i <= to && i < static_cast<int>(menuItemsArray_.size()); ++i)
    between.push_back(menuItemsArray_[static_cast<size_t>(i)]);
  return between;
}

void MenuItemOrganizer::moveMenuItemsDirection(const std::vector<Icon>& icons, bool forward) {
  for (const auto& icon : icons) setMenuItemPlacement(*icon, icon->placement() + (forward ? 1 : -1));
  sortByPlacement();
}

void MenuItemOrganizer::sortByPlacement() {
  std::stable_sort(menuItemsArray_.begin(), menuItemsArray_.end(),
                   [](const Icon& a, const Icon& b) { return a->placement() < b->placement(); });
}

void MenuItemOrganizer::setMenuItemPlacement(MenuItemButton& icon, int placement) {
  icon.setPlacement(placement);
  // The delete actions use the tag as an index, so it has to follow the placement.
  if (auto button = icon.deleteButton()) button->setTag(placement);
  if (placement < 0 || placement >= static_cast<int>(truePositionsArray_.size())) return;
  auto slot = truePositionsArray_[static_cast<size_t>(placement)];
  auto size = icon.frame().size;
  // A slot is a top-left corner while icons move by their centre: slot (10, 20) and a 60 x 60 icon
  // give (40, 50).
  Point target{slot.x + size.width / 2, slot.y + size.height / 2};
  platform::View::animateWithDurationDelayUsingSpringWithDampingInitialSpringVelocityOptionsAnimationsCompletion(
      kSlotMoveDuration, 0, 1.0 / kSlotBounces, 0, 0, [&icon, target] { icon.setCenter(target); });
  icon.setCenter(target);
}

void MenuItemOrganizer::snapMenuItem(MenuItemButton& icon) {
  // A turn still waiting must not fire after the icon has been put down.
  stopPageTurn();
  setMenuItemPlacement(icon, icon.placement());
}

void MenuItemOrganizer::pushAndSaveMenuItems() {
  // An empty arrangement is not saved. The three stacks grow and shrink together, so their tops
  // belong to one arrangement; rows_ and cols_ travel as the x and y of a Point.
  if (!menuItemsArray_.empty()) {
    menuItemsStack_.push_back(menuItemsArray_);
    truePositionsStack_.push_back(truePositionsArray_);
    rowsColsStack_.push_back(Point{static_cast<double>(rows_), static_cast<double>(cols_)});
  }
  menuItemsArray_.clear();
  truePositionsArray_.clear();
}

void MenuItemOrganizer::popAndDeleteMenuItems() {
  if (menuItemsStack_.empty()) return;
  menuItemsArray_ = std::move(menuItemsStack_.back());
  truePositionsArray_ = std::move(truePositionsStack_.back());
  rows_ = static_cast<int>(rowsColsStack_.back().x);
  cols_ = static_cast<int>(rowsColsStack_.back().y);
  menuItemsStack_.pop_back();
  truePositionsStack_.pop_back();
  rowsColsStack_.pop_back();
}

// Takes the icons' present origins as the slots, so they must be at rest and in order when it is
// called.
void MenuItemOrganizer::refreshTruePositions() {
  for (size_t i = 0; i < menuItemsArray_.size() && i < truePositionsArray_.size(); ++i)
    truePositionsArray_[i] = menuItemsArray_[i]->frame().origin;
}

void MenuItemOrganizer::danceMenuItemsExcept(MenuItemButton& held) {
  std::weak_ptr<MenuItemOrganizer> weakSelf = weak_from_this();
  for (auto& icon : menuItemsArray_) {
    if (icon.get() != &held) icon->enableDance();
    bool hadButton = static_cast<bool>(icon->deleteButton());
    icon->enableDelete();
    auto button = icon->deleteButton();
    button->setTag(icon->placement());
    // Skips a button that was already there: adding the actions again would delete two icons for
    // one tap.
    if (hadButton) continue;
    button->addTargetActionForControlEvents(
        [weakSelf](platform::Control& b) {
          if (auto self = weakSelf.lock()) self->deleteMenuItemButton(b.tag());
        },
        platform::ControlEvents::TouchUpInside);
    button->addTargetActionForControlEvents(
        [weakSelf](platform::Control& b) {
          if (auto self = weakSelf.lock()) self->onTouchDownDeleteButton(b.tag());
        },
        platform::ControlEvents::TouchDown);
    button->addTargetActionForControlEvents(
        [weakSelf](platform::Control& b) {
          if (auto self = weakSelf.lock()) self->onTouchUpDeleteButton(b.tag());
        },
        platform::ControlEvents::TouchUpInside | platform::ControlEvents::TouchUpOutside);
  }
  if (auto d = delegate_.lock(); d && d->respondsToEnabledDance()) d->enabledDance();
}

void MenuItemOrganizer::enableDelete() {
  for (auto& icon : menuItemsArray_) icon->enableDelete();
}

void MenuItemOrganizer::onTouchDownDeleteButton(int tag) {
  if (tag < 0 || tag >= static_cast<int>(menuItemsArray_.size())) return;
  // Holding the delete button would otherwise also count as a long press on the icon and start a
  // drag.
  if (auto press = menuItemsArray_[static_cast<size_t>(tag)]->longPress()) press->setEnabled(false);
}

void MenuItemOrganizer::onTouchUpDeleteButton(int tag) {
  if (tag < 0 || tag >= static_cast<int>(menuItemsArray_.size())) return;
  if (auto press = menuItemsArray_[static_cast<size_t>(tag)]->longPress()) press->setEnabled(true);
}

void MenuItemOrganizer::deleteMenuItemButton(int tag) {
  if (tag < 0 || tag >= static_cast<int>(menuItemsArray_.size())) return;
  // This copy keeps the icon alive until the delegate has been told.
  auto removed = menuItemsArray_[static_cast<size_t>(tag)];
  std::vector<Icon> after(menuItemsArray_.begin() + tag + 1, menuItemsArray_.end());
  // Icons behind the gap close it: deleting 2 of 0 to 4 moves 3 and 4 to slots 2 and 3.
  for (auto& icon : after) setMenuItemPlacement(*icon, icon->placement() - 1);
  removed->removeFromSuperview();
  // dragActions_ is keyed by raw address, so the entry goes while the icon lives; a later icon at
  // that address would otherwise get no drag action.
  removeDrag(*removed);
  menuItemsArray_.erase(menuItemsArray_.begin() + tag);
  sortByPlacement();
  resetPlacementTags();
  if (auto d = delegate_.lock()) d->deletedMenuItem(*removed);
}

void MenuItemOrganizer::resetPlacementTags() {
  for (size_t i = 0; i < menuItemsArray_.size(); ++i) menuItemsArray_[i]->setPlacement(static_cast<int>(i));
}

void MenuItemOrganizer::clear() {
  for (auto& icon : menuItemsArray_) {
    // The closures own the icon, as purge below drops the arrays before the fade ends.
    auto fading = icon;
    platform::View::animateWithDuration(
        0.3, [fading] { fading->setAlpha(0); }, [fading](bool) { fading->removeFromSuperview(); });
  }
  purge();
}

// Forgets the icons and the saved arrangements but leaves their views on the canvas; clear() fades
// out the current ones itself.
void MenuItemOrganizer::purge() {
  stopPageTurn();
  menuItemsArray_.clear();
  truePositionsArray_.clear();
  menuItemsStack_.clear();
  truePositionsStack_.clear();
  rowsColsStack_.clear();
  dragActions_.clear();
}

}  // namespace kestroval
