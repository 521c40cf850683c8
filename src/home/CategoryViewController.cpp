/*
 * Lists chosen menu items in a table and opens the one that is tapped. The parameters are resolved
 * into copies of the stored menu items, and the table callbacks read their count, height and cell
 * from that one array by row number. A tapped folder is turned back into the same kind of
 * parameters for a new screen of this class, so folders can nest to any depth; other items go to
 * the URL manager.
 */
#include "home/CategoryViewController.h"

#include <algorithm>
#include <sstream>

#include "app/routing/KTURL.h"
#include "app/routing/KTURLManager.h"
#include "data/SQLManager.h"
#include "home/CategoryTableViewCell.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/Font.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/TableViewCell.h"
#include "ui/KTStringAdditions.h"
#include "ui/KTTheme.h"

namespace kestroval {

CategoryViewController::CategoryViewController() = default;

// Can run before or after the view is loaded: the table is reloaded only if it exists, and
// otherwise reads the array when it is first shown. A second call replaces the rows, and without
// "menus" the list is empty.
void CategoryViewController::setupWithParameters(const KTParameters& parameters) {
  ModularViewController::setupWithParameters(parameters);
  menuArray_.clear();
  auto menus = parameters.find("menus");
  if (menus != parameters.end()) {
    auto all = SQLManager::sharedSQLManager().getMenuItems();
    std::stringstream ids(menus->second);
    std::string id;
    // Rows follow the order of the ids, not of the stored items. Ids are compared as text, so
    // "7,3" gives item 7 and then 3, an unknown id or one with a space is skipped, and a repeated
    // id gives two rows.
    while (std::getline(ids, id, ',')) {
      auto found = std::find_if(all->begin(), all->end(), [&](const MenuItem& m) { return std::to_string(m.id) == id; });
      if (found != all->end()) menuArray_.push_back(*found);
    }
  }
  if (auto title = parameters.find("title"); title != parameters.end()) setTitle(title->second);
  if (trackTableView_) trackTableView_->reloadData();
}

void CategoryViewController::loadView() {
  ModularViewController::loadView();
  trackTableView_ = platform::TableView::create(view()->bounds());
  trackTableView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  // shared_from_this needs a shared_ptr that already owns this screen, which is why the table is
  // wired here and not in the constructor.
  auto self = std::static_pointer_cast<CategoryViewController>(shared_from_this());
  trackTableView_->setDataSource(self);
  trackTableView_->setDelegate(self);
  view()->addSubview(trackTableView_);
}

void CategoryViewController::applyTheme(const KTTheme& theme) {
  if (auto background = theme.app_bgd()) view()->setBackgroundColor(*background);
}

// The height limit of 100000 leaves the text free to wrap, so only the width shapes it. A caption
// 40 high gives 40 + 2 * 10 = 60; one 19 high would give 39 and is raised to the minimum of 50.
double CategoryViewController::rowHeightForCaptionInWidth(const std::string& caption, double tableWidth) {
  double width = CategoryTableViewCell::captionWidthForTableWidth(tableWidth);
  platform::Font font = platform::Font::fontWithName(CategoryTableViewCell::kCaptionFontName,
                                                     CategoryTableViewCell::kCaptionFontSize);
  double h = ktSizeWithFontConstrainedToSize(caption, font, {width, 100000}).height;
  return std::max(kMinimumRowHeight, h + 2 * CategoryTableViewCell::kCaptionVerticalInset);
}

int CategoryViewController::tableViewNumberOfRowsInSection(platform::TableView&, int) {
  return static_cast<int>(menuArray_.size());
}

std::optional<double> CategoryViewController::tableViewHeightForRowAtIndexPath(platform::TableView& table,
                                                                               const platform::IndexPath& path) {
  const auto& item = menuArray_.at(static_cast<size_t>(path.row));
  return rowHeightForCaptionInWidth(item.caption().value_or(""), table.bounds().size.width);
}

std::shared_ptr<platform::TableViewCell> CategoryViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<CategoryTableViewCell>(
      table.dequeueReusableCellWithIdentifier(CategoryTableViewCell::kReuseIdentifier));
  if (!cell) cell = CategoryTableViewCell::create();
  cell->layoutForMenuItem(menuArray_.at(static_cast<size_t>(path.row)));
  return cell;
}

void CategoryViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& table,
                                                              const platform::IndexPath& path) {
  const auto& item = menuArray_.at(static_cast<size_t>(path.row));
  if (item.isFolder()) {
    auto inner = std::make_shared<CategoryViewController>();
    std::string ids;
    for (const auto& child : SQLManager::sharedSQLManager().menuItemsWithParent(std::to_string(item.id)))
      ids += (ids.empty() ? "" : ",") + std::to_string(child.id);
    // Set up before the push, so the new list has its rows and title by the time its view loads.
    inner->setupWithParameters({{"menus", ids}, {"title", item.name.value_or("")}});
    if (auto nav = navigationController()) nav->pushViewControllerAnimated(inner, true);
  } else if (auto link = KTURL::URLWithString(item.url.value_or(""))) {
    // A folder's rows are the guide's own menu, as the home's icons are.
    KTURLManager::GuideMenuLaunch fromMenu;
    KTURLManager::sharedManager().launchUrlAnimatedInNavController(link, true, nullptr);
  }
  // The table's own selection is dropped at once and replaced by a highlight that is timed here.
  // If the table has no cell for the row now, there is nothing to light.
  table.deselectRowAtIndexPathAnimated(path, false);
  auto cell = table.cellForRowAtIndexPath(path);
  if (!cell) return;
  cell->setHighlighted(true);
  // Weak pointers let the screen and the cell go away during the delay; the highlight is cleared
  // only if both still exist.
  std::weak_ptr<CategoryViewController> weakSelf = std::static_pointer_cast<CategoryViewController>(shared_from_this());
  std::weak_ptr<platform::TableViewCell> weakCell = cell;
  platform::dispatchMainAfter(kHighlightSeconds, [weakSelf, weakCell] {
    auto self = weakSelf.lock();
    auto lit = weakCell.lock();
    if (self && lit) self->removeCellHighlight(*lit);
  });
}

void CategoryViewController::removeCellHighlight(platform::TableViewCell& cell) { cell.setHighlighted(false); }

}  // namespace kestroval
