#pragma once
// Arranges the icons of one paged icon grid: knows each icon's slot, lifts an icon on a long press, lets it
// be dragged while the others make room, turns the page while it is held at a page edge, snaps it back into
// its slot, keeps grids aside while another grid is shown in the same canvas, and offers an edit mode with
// a delete button on every icon. The icon at index i of menuItemsArray() always has placement i.
#include <map>
#include <memory>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace platform {
class GestureRecognizer;
class ScrollView;
class Timer;
class View;
}  // namespace platform

namespace kestroval {

class DeletedMenuItemDelegate;
class MenuItemButton;

class MenuItemOrganizer : public std::enable_shared_from_this<MenuItemOrganizer> {
 public:
  using Icon = std::shared_ptr<MenuItemButton>;
  static constexpr double kLongPressDuration = 0.7;
  static constexpr double kEdgeHoldDuration = 0.8;
  static constexpr double kRightEdgeZone = 80;
  static constexpr int kCollisionDistance = 40;
  static constexpr double kSlotMoveDuration = 0.6;
  static constexpr int kDefaultItemsPerPage = 9;
  enum SwipeDirection { kPreviousPage = 0, kNextPage = 1, kNoPage = -1 };

  static std::shared_ptr<MenuItemOrganizer> initWithRowsAndColumnsAndView(int rows, int columns,
                                                                          std::shared_ptr<platform::View> canvas);
  ~MenuItemOrganizer();

  void addMenuItem(const Icon& icon);
  void menuHeld(MenuItemButton& icon);
  void wasDraggedWithEvent(MenuItemButton& icon);
  void organizeActiveMenuItem(MenuItemButton& icon);
  int isMenuItemInBoundaryOnScrollView(const MenuItemButton& icon, const platform::ScrollView& scrollView);
  void handleBoundaryMenuItemAndSwipeDirection(MenuItemButton& icon, int direction);
  // The page turn a pending timer runs.
  void swipePage(MenuItemButton& icon, int direction);
  static int getCurrentPageOfScrollView(const platform::ScrollView& scrollView);
  int totalPages() const;
  Icon isColliding(const MenuItemButton& icon) const;
  static int compareMenuItemWithMenuItem(const MenuItemButton& a, const MenuItemButton& b);
  std::vector<Icon> getMenuItemsBetweenAndMenuItem(const MenuItemButton& a, const MenuItemButton& b) const;
  void moveMenuItemsDirection(const std::vector<Icon>& icons, bool forward);
  void setMenuItemPlacement(MenuItemButton& icon, int placement);
  void snapMenuItem(MenuItemButton& icon);
  void pushAndSaveMenuItems();
  void popAndDeleteMenuItems();
  void refreshTruePositions();
  void danceMenuItemsExcept(MenuItemButton& held);
  void enableDelete();
  void onTouchDownDeleteButton(int tag);
  void onTouchUpDeleteButton(int tag);
  void deleteMenuItemButton(int tag);
  void resetPlacementTags();
  void addDragToAll();
  void removeDragFromAll();
  void addDrag(MenuItemButton& icon);
  void removeDrag(MenuItemButton& icon);
  void clear();
  void purge();

  int rows() const { return rows_; }
  int columns() const { return cols_; }
  // A grid whose pages change shape (a turned tablet) gives the new page's rows and columns.
  void setRowsAndColumns(int rows, int columns) {
    rows_ = rows;
    cols_ = columns;
  }
  const std::vector<Icon>& menuItemsArray() const { return menuItemsArray_; }
  const std::vector<platform::Point>& truePositionsArray() const { return truePositionsArray_; }
  size_t savedArrangementCount() const { return menuItemsStack_.size(); }
  std::shared_ptr<platform::View> canvasView() const { return canvasView_; }
  void setCanvasView(std::shared_ptr<platform::View> canvas) { canvasView_ = std::move(canvas); }
  int menuItemsPerPage() const { return menuItemsPerPage_; }
  void setMenuItemsPerPage(int count) { menuItemsPerPage_ = count; }
  bool allowSwipe() const { return allowSwipe_; }
  void setAllowSwipe(bool on) { allowSwipe_ = on; }
  bool enabledDance() const { return enabledDance_; }
  void setEnabledDance(bool on) { enabledDance_ = on; }
  bool enabledDelete() const { return enabledDelete_; }
  void setEnabledDelete(bool on) { enabledDelete_ = on; }
  bool isDraggable() const { return isDraggable_; }
  void setIsDraggable(bool on) { isDraggable_ = on; }
  std::shared_ptr<DeletedMenuItemDelegate> deletedMenuItemDelegate() const { return delegate_.lock(); }
  void setDeletedMenuItemDelegate(std::weak_ptr<DeletedMenuItemDelegate> d) { delegate_ = std::move(d); }
  bool hasPendingPageTurn() const;

 private:
  MenuItemOrganizer(int rows, int columns, std::shared_ptr<platform::View> canvas);
  void stopPageTurn();
  void sortByPlacement();
  Icon iconFor(const MenuItemButton& icon) const;

  int rows_;
  int cols_;
  std::vector<Icon> menuItemsArray_;
  std::vector<platform::Point> truePositionsArray_;
  std::vector<std::vector<Icon>> menuItemsStack_;
  std::vector<std::vector<platform::Point>> truePositionsStack_;
  std::vector<platform::Point> rowsColsStack_;
  std::shared_ptr<platform::View> canvasView_;
  std::shared_ptr<platform::Timer> edgeCollideTimer_;
  bool allowSwipe_ = true;
  int menuItemsPerPage_ = kDefaultItemsPerPage;
  bool enabledDance_ = false;
  bool enabledDelete_ = false;
  bool isDraggable_ = false;
  std::weak_ptr<DeletedMenuItemDelegate> delegate_;
  std::map<const MenuItemButton*, int> dragActions_;
};

}  // namespace kestroval
