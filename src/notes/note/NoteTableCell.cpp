/*
 * Builds a two-line row for a note and, except on a tablet, a DELETE button in its swipe menu. A
 * tap on the button goes from the cell to its delegate, both held weakly, so the cell deletes
 * nothing itself. Texts are replaced for each note the cell is given, while the label frames are
 * worked out again on each layout pass.
 */
#include "notes/note/NoteTableCell.h"

#include "app/screens/KTDevice.h"
#include "data/KTNote.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/graphics/Font.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"
#include "ui/NoteTexts.h"

namespace kestroval {

// Construction takes two steps because setUp calls shared_from_this, which works only once a
// shared_ptr owns the finished cell.
std::shared_ptr<NoteTableCell> NoteTableCell::create() {
  auto cell = platform::View::make<NoteTableCell>();
  cell->setUp();
  return cell;
}

NoteTableCell::NoteTableCell()
    : ContextMenuTableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
  setFrame(platform::Rect(0, 0, 320, kRowHeight));
  titleLabel_ = platform::Label::create();
  titleLabel_->setFont(platform::Font::boldSystemFontOfSize(17));
  titleLabel_->setBackgroundColor(platform::Color::clearColor());
  subtitleLabel_ = platform::Label::create();
  subtitleLabel_->setFont(platform::Font::systemFontOfSize(14));
  subtitleLabel_->setBackgroundColor(platform::Color::clearColor());
  actualContentView()->addSubview(titleLabel_);
  actualContentView()->addSubview(subtitleLabel_);
}

void NoteTableCell::setUp() {
  if (!KTDevice::isPad()) {
    const platform::Rect b = bounds();
    auto menu = platform::View::create(platform::Rect(b.size.width - kDeleteWidth, 0, kDeleteWidth, b.size.height));
    menu->setBackgroundColor(platform::Color::clearColor());
    // In the starting 320-point frame the menu begins at 320 - 75 = 245; the flexible left margin
    // keeps it at the right end when the row gets wider.
    menu->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin | platform::Autoresizing::FlexibleHeight);
    deleteButton_ = platform::Button::create(platform::Rect(0, 0, kDeleteWidth, b.size.height));
    deleteButton_->setAutoresizingMask(platform::Autoresizing::FlexibleHeight);
    deleteButton_->setBackgroundColor(platform::Color(251 / 255.0, 34 / 255.0, 38 / 255.0, 1));
    deleteButton_->setTitleForState(platform::localizedString("DELETE"), platform::ControlState::Normal);
    deleteButton_->setTitleColorForState(platform::Color::whiteColor(), platform::ControlState::Normal);
    // The cell owns the button and the button owns this handler, so a strong capture would keep
    // the cell alive for good.
    std::weak_ptr<NoteTableCell> weak = std::static_pointer_cast<NoteTableCell>(shared_from_this());
    deleteButton_->addTargetActionForControlEvents(
        [weak](platform::Control&) {
          auto self = weak.lock();
          if (!self) return;
          if (auto d = self->tableCellDelegate()) d->deletePressedOnNote(*self);
        },
        platform::ControlEvents::TouchUpInside);
    menu->addSubview(deleteButton_);
    setContextMenuView(menu);
    setNeedsLayout();
  }
  applyTheme();
}

void NoteTableCell::applyTheme() {
  auto theme = KTThemeManager::sharedManager().currentTheme();
  // Without a theme, or for a colour the theme leaves out, the present colour stays.
  if (!theme) return;
  if (auto c = theme->row_main_text()) titleLabel_->setTextColor(*c);
  if (auto c = theme->row_sub_text()) subtitleLabel_->setTextColor(*c);
  if (auto c = theme->row_bgd()) actualContentView()->setBackgroundColor(*c);
}

// Both texts are overwritten, so a reused cell keeps nothing of its previous note.
void NoteTableCell::layoutCellWithNote(const KTNote& note) {
  titleLabel_->setText(tableCellTitleString(note));
  subtitleLabel_->setText(tableCellSubtitleString(note));
  setNeedsLayout();
}

void NoteTableCell::layoutSubviews() {
  ContextMenuTableViewCell::layoutSubviews();
  const platform::Rect area = actualContentView()->bounds();
  // A 320-point content view gives labels 320 - 30 = 290 wide; one narrower than both insets gives
  // 0, not a negative width.
  const double width = std::max(0.0, area.size.width - 2 * kSideInset);
  titleLabel_->setFrame(platform::Rect(kSideInset, 10, width, 24));
  subtitleLabel_->setFrame(platform::Rect(kSideInset, 36, width, 18));
}

}  // namespace kestroval
