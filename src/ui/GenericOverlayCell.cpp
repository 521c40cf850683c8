#include "ui/GenericOverlayCell.h"

namespace kestroval {

using platform::Font;
using platform::Label;
using platform::Rect;

std::shared_ptr<GenericOverlayCell> GenericOverlayCell::create() { return View::make<GenericOverlayCell>(); }

GenericOverlayCell::GenericOverlayCell() : TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
  setFrame(Rect(0, 0, 260, kRowHeight));
  title_ = Label::create(Rect(15, 7, 230, 20));
  title_->setFont(Font::fontWithName("HelveticaNeue-Medium", 15));
  title_->setTextColor(platform::Color::fromRGB255(50, 59, 65));
  title_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  subtitle_ = Label::create(Rect(15, 27, 230, 16));
  subtitle_->setFont(Font::fontWithName("HelveticaNeue", 12));
  subtitle_->setTextColor(platform::Color::fromRGB255(120, 132, 140));
  subtitle_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  contentView()->addSubview(title_);
  contentView()->addSubview(subtitle_);
}

void GenericOverlayCell::setTitleAndSubtitle(const std::string& title, const std::string& subtitle) {
  title_->setText(title);
  subtitle_->setText(subtitle);
  Rect f = title_->frame();
  f.origin.y = subtitle.empty() ? kRowHeight / 2 - f.size.height / 2 : 7;
  title_->setFrame(f);
}

}  // namespace kestroval
