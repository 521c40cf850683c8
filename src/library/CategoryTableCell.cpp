/*
 * Builds a table row from an icon and two labels, colours it through the shared catalog row theme
 * and places the parts by hand on each layout pass. The parts are made once in the constructor,
 * and both theming and layout rely on them being there.
 */
#include "library/CategoryTableCell.h"

#include <algorithm>

#include "library/CatalogRowTheme.h"
#include "platform/graphics/Font.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

namespace {
constexpr double kCategoryIconInset = 8;
constexpr double kCategoryIconSize = 56;
constexpr double kCategoryTextGap = 12;
}  // namespace

std::shared_ptr<CategoryTableCell> CategoryTableCell::create() { return View::make<CategoryTableCell>(); }

CategoryTableCell::CategoryTableCell() : TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
  iconView_ = platform::ImageView::create();
  nameLabel_ = platform::Label::create();
  descriptionLabel_ = platform::Label::create();
  nameLabel_->setFont(platform::Font::fontWithName("HelveticaNeue-Medium", 17));
  descriptionLabel_->setFont(platform::Font::fontWithName("HelveticaNeue", 13));
  // The casts give the list one element type, which the braces need to be deduced.
  for (const auto& part : {std::static_pointer_cast<platform::View>(iconView_), std::static_pointer_cast<platform::View>(nameLabel_),
                           std::static_pointer_cast<platform::View>(descriptionLabel_)}) {
    contentView()->addSubview(part);
  }
  if (auto theme = KTThemeManager::sharedManager().currentTheme()) applyTheme(*theme);
}

void CategoryTableCell::applyTheme(const KTTheme& theme) {
  applyCatalogRowTheme(theme, *nameLabel_, *descriptionLabel_, *this);
}

void CategoryTableCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  platform::Rect area = contentView()->bounds();
  // In a content area 72 high and 320 wide, top is 8, x is 76 and the text width is 236.
  double top = (area.size.height - kCategoryIconSize) / 2;
  iconView_->setFrame({kCategoryIconInset, top, kCategoryIconSize, kCategoryIconSize});
  double x = kCategoryIconInset + kCategoryIconSize + kCategoryTextGap;
  // Below 84 wide the difference turns negative, so it is held at 0.
  double width = std::max(0.0, area.size.width - x - kCategoryIconInset);
  nameLabel_->setFrame({x, top + 6, width, 22});
  descriptionLabel_->setFrame({x, top + 30, width, 18});
}

}  // namespace kestroval
