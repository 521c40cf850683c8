#include "notes/note/ViewNotesTableCell.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

namespace {

std::shared_ptr<const platform::Image> segmentImage(const char* name) {
  auto image = platform::Image::imageNamed(name);
  return image ? image->stretchableImageWithLeftCapWidthTopCapHeight(31, 10) : nullptr;
}

}  // namespace

std::shared_ptr<ViewNotesTableCell> ViewNotesTableCell::create() { return platform::View::make<ViewNotesTableCell>(); }

ViewNotesTableCell::ViewNotesTableCell() : TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
  setFrame(platform::Rect(0, 0, 320, kRowHeight));
  cellBgd_ = platform::ImageView::create();
  notesLabel_ = platform::Label::create();
  notesLabel_->setBackgroundColor(platform::Color::clearColor());
  notesLabel_->setFont(platform::Font::systemFontOfSize(16));
  notesLabel_->setTextAlignment(platform::TextAlignment::Center);
  contentView()->addSubview(cellBgd_);
  contentView()->addSubview(notesLabel_);
}

void ViewNotesTableCell::layoutCell() {
  notesLabel_->setText(platform::localizedString("NOTES"));
  cellBgd_->setImage(segmentImage("segmented-button-bgd"));
  cellBgd_->setHighlightedImage(segmentImage("segmented-button-bgd-highlight"));
  auto theme = KTThemeManager::sharedManager().currentTheme();
  if (!theme) return;
  if (auto c = theme->segmented_button_main_default()) notesLabel_->setTextColor(*c);
  if (auto c = theme->segmented_button_main_highlighted()) notesLabel_->setHighlightedTextColor(*c);
  if (auto c = theme->app_bgd()) {
    contentView()->setBackgroundColor(*c);
    auto selected = platform::View::create(bounds());
    selected->setBackgroundColor(*c);
    setSelectedBackgroundView(selected);
  }
}

void ViewNotesTableCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  cellBgd_->setFrame(contentView()->bounds());
  notesLabel_->setFrame(contentView()->bounds());
}

}  // namespace kestroval
