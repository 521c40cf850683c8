#include "home/CategoryViewController.h"

#include <algorithm>
#include <sstream>

#include "app/routing/KTURL.h"
#include "app/routing/KTURLManager.h"
#include "data/SQLManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/TableViewCell.h"
#include "ui/KTImageAdditions.h"
#include "ui/KTStringAdditions.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

namespace {

constexpr double kCategoryIconColumn = 54;
constexpr double kCategoryTextInset = 20;

std::shared_ptr<const platform::Image> categoryRowImage(const MenuItem& item) {
  if (!item.image) return nullptr;
  std::shared_ptr<const platform::Image> image;
  if (auto path = SQLManager::sharedSQLManager().pathForResource(*item.image))
    image = imageWithContentsOfResolutionIndependentFile(*path);
  if (!image) image = platform::Image::imageNamed(*item.image + ".png");
  return image;
}

}  // namespace

CategoryViewController::CategoryViewController() = default;

void CategoryViewController::setupWithParameters(const KTParameters& parameters) {
  ModularViewController::setupWithParameters(parameters);
  menuArray_.clear();
  auto menus = parameters.find("menus");
  if (menus != parameters.end()) {
    auto all = SQLManager::sharedSQLManager().getMenuItems();
    std::stringstream ids(menus->second);
    std::string id;
    while (std::getline(ids, id, ',')) {
      auto found = std::find_if(all.begin(), all.end(), [&](const MenuItem& m) { return std::to_string(m.id) == id; });
      if (found != all.end()) menuArray_.push_back(*found);
    }
  }
  if (auto title = parameters.find("title"); title != parameters.end()) setTitle(title->second);
  if (trackTableView_) trackTableView_->reloadData();
}

void CategoryViewController::loadView() {
  ModularViewController::loadView();
  trackTableView_ = platform::TableView::create(view()->bounds());
  trackTableView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  auto self = std::static_pointer_cast<CategoryViewController>(shared_from_this());
  trackTableView_->setDataSource(self);
  trackTableView_->setDelegate(self);
  view()->addSubview(trackTableView_);
  if (auto theme = KTThemeManager::sharedManager().currentTheme())
    if (auto background = theme->colorNamed("app_bgd")) view()->setBackgroundColor(*background);
}

double CategoryViewController::rowHeightForCaptionInWidth(const std::string& caption, double tableWidth) {
  double width = tableWidth - kCategoryIconColumn - kCategoryTextInset;
  double h = ktSizeWithFontConstrainedToSize(caption, platform::Font::fontWithName("HelveticaNeue-Medium", 16),
                                             {width, 100000})
                 .height;
  return std::max(kMinimumRowHeight, h + 20);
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
  auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
  if (!cell) cell = platform::TableViewCell::create(platform::TableViewCellStyle::Default, kCellIdentifier);
  const auto& item = menuArray_.at(static_cast<size_t>(path.row));
  cell->textLabel()->setText(item.caption().value_or(""));
  cell->textLabel()->setFont(platform::Font::fontWithName("HelveticaNeue-Medium", 16));
  cell->textLabel()->setNumberOfLines(0);
  if (auto theme = KTThemeManager::sharedManager().currentTheme()) {
    if (auto text = theme->colorNamed("row_main_text")) {
      cell->textLabel()->setTextColor(*text);
      cell->textLabel()->setHighlightedTextColor(*text);
    }
    if (auto row = theme->colorNamed("row_bgd")) cell->setBackgroundColor(*row);
  }
  cell->imageView()->setImage(categoryRowImage(item));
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
    inner->setupWithParameters({{"menus", ids}, {"title", item.name.value_or("")}});
    if (auto nav = navigationController()) nav->pushViewControllerAnimated(inner, true);
  } else if (auto link = KTURL::URLWithString(item.url.value_or(""))) {
    KTURLManager::sharedManager().launchUrlAnimatedInNavController(link, true, nullptr);
  }
  table.deselectRowAtIndexPathAnimated(path, false);
  auto cell = table.cellForRowAtIndexPath(path);
  if (!cell) return;
  cell->setHighlighted(true);
  std::weak_ptr<platform::TableViewCell> weakCell = cell;
  platform::dispatchMainAfter(kHighlightSeconds, [weakCell] {
    if (auto lit = weakCell.lock()) lit->setHighlighted(false);
  });
}

}  // namespace kestroval
