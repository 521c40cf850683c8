/*
 * Lays a centred label over a background image that fills the row: the constructor builds both
 * views, layoutCell() gives them text, images and theme colours, and layoutSubviews() sizes them
 * to the content view.
 */
#include "notes/note/ViewNotesTableCell.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "ui/SegmentedRowLook.h"

namespace kestroval {

std::shared_ptr<ViewNotesTableCell> ViewNotesTableCell::create() { return platform::View::make<ViewNotesTableCell>(); }

ViewNotesTableCell::ViewNotesTableCell() : TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
  setFrame(platform::Rect(0, 0, 320, kRowHeight));
  cellBgd_ = platform::ImageView::create();
  notesLabel_ = platform::Label::create();
  notesLabel_->setBackgroundColor(platform::Color::clearColor());
  notesLabel_->setFont(platform::Font::systemFontOfSize(16));
  notesLabel_->setTextAlignment(platform::TextAlignment::Center);
  // The background goes in before the label, so the label is drawn on top of it.
  contentView()->addSubview(cellBgd_);
  contentView()->addSubview(notesLabel_);
}

// Until this runs the row has no text and no images; calling it again sets them afresh on the same
// two views.
void ViewNotesTableCell::layoutCell() {
  notesLabel_->setText(platform::localizedString("NOTES"));
  cellBgd_->setImage(segmentedButtonImage("segmented-button-bgd"));
  cellBgd_->setHighlightedImage(segmentedButtonImage("segmented-button-bgd-highlight"));
  applySegmentedRowTheme(*notesLabel_, *this);
}

void ViewNotesTableCell::layoutSubviews() {
  // The base layout runs first, so the bounds read below are the ones it leaves.
  TableViewCell::layoutSubviews();
  cellBgd_->setFrame(contentView()->bounds());
  notesLabel_->setFrame(contentView()->bounds());
}

}  // namespace kestroval
