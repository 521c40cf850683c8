/*
 * Shows one menu item as a table row. The constructor builds the image view and the caption label
 * once and colours them. layoutForMenuItem then refills them whenever the cell is given to a row,
 * and layoutSubviews places them by the same width rule that measured the row's height.
 */
#include "home/CategoryTableViewCell.h"

#include <algorithm>

#include "home/GuideMenuSupport.h"
#include "data/MenuItem.h"
#include "platform/graphics/Font.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

std::shared_ptr<CategoryTableViewCell> CategoryTableViewCell::create() { return View::make<CategoryTableViewCell>(); }

CategoryTableViewCell::CategoryTableViewCell()
    : TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
  menuImageView_ = platform::ImageView::create();
  menuImageView_->setContentMode(platform::ContentMode::ScaleAspectFit);
  menuCaptionLabel_ = platform::Label::create();
  menuCaptionLabel_->setFont(platform::Font::fontWithName(kCaptionFontName, kCaptionFontSize));
  // Zero means no line limit, so a long caption can wrap over the whole height measured for the
  // row.
  menuCaptionLabel_->setNumberOfLines(0);
  menuCaptionLabel_->setBackgroundColor(platform::Color::clearColor());
  contentView()->addSubview(menuImageView_);
  contentView()->addSubview(menuCaptionLabel_);
  applyTheme();
}

// Both colours are optional: without a theme or an entry, the label and the background keep what
// they had. The highlighted text colour equals the normal one, so the caption does not change
// while the row is lit.
void CategoryTableViewCell::applyTheme() {
  auto theme = KTThemeManager::sharedManager().currentTheme();
  if (!theme) return;
  if (auto text = theme->row_main_text()) {
    menuCaptionLabel_->setTextColor(*text);
    menuCaptionLabel_->setHighlightedTextColor(*text);
  }
  if (auto row = theme->row_bgd()) {
    auto backdrop = platform::View::create(bounds());
    backdrop->setBackgroundColor(*row);
    setBackgroundView(backdrop);
  }
}

void CategoryTableViewCell::layoutForMenuItem(const MenuItem& item) {
  menuCaptionLabel_->setText(item.caption().value_or(""));
  menuImageView_->setImage(GuideMenuSupport::menuItemImage(item));
  setNeedsLayout();
}

void CategoryTableViewCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  platform::Rect area = contentView()->bounds();
  // Centres the icon in its column and in the row: x is (54 - 34) / 2 = 10, and in a row 50 high y
  // is 8.
  menuImageView_->setFrame({(kIconColumnWidth - kIconSize) / 2, (area.size.height - kIconSize) / 2, kIconSize, kIconSize});
  // The caption gets exactly the width the row height was measured for.
  double width = std::max(0.0, captionWidthForTableWidth(bounds().size.width));
  menuCaptionLabel_->setFrame({kIconColumnWidth, kCaptionVerticalInset, width,
                               std::max(0.0, area.size.height - 2 * kCaptionVerticalInset)});
}

}  // namespace kestroval
