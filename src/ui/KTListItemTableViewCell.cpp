#include "ui/KTListItemTableViewCell.h"

#include "platform/graphics/Image.h"
#include "ui/KTTheme.h"

namespace kestroval {

using platform::Color;
using platform::Image;
using platform::Rect;
using platform::Size;
using platform::View;

std::shared_ptr<KTListItemTableViewCell> KTListItemTableViewCell::create(platform::TableViewCellStyle style,
                                                                         const std::string& reuseIdentifier) {
  return View::make<KTListItemTableViewCell>(style, reuseIdentifier);
}

std::shared_ptr<const Image> KTListItemTableViewCell::checkmarkImage() { return Image::imageNamed(kCheckmarkImageName); }

std::shared_ptr<const Image> KTListItemTableViewCell::rightArrowImage() {
  return Image::imageNamed(kRightArrowImageName);
}

Color KTListItemTableViewCell::separatorViewBackgroundColor() {
  return Color::colorWithPatternImage(Image::imageNamed(kSeparatorImageName));
}

Color KTListItemTableViewCell::selectedBackgroundViewColor() {
  return Color::colorWithPatternImage(Image::imageNamed(kSelectedBackgroundImageName));
}

KTListItemTableViewCell::KTListItemTableViewCell(platform::TableViewCellStyle style,
                                                 const std::string& reuseIdentifier)
    : KTAddRemoveContextMenuTableViewCell(style, reuseIdentifier) {
  listItemView_ = KTListItemView::create();
  listItemView_->setRightOuterImage(rightArrowImage());
  actualContentView()->addSubview(listItemView_);
  Color line = separatorViewBackgroundColor();
  topSeparatorView_ = KTColorView::create();
  topSeparatorView_->setColor(line);
  bottomSeparatorView_ = KTColorView::create();
  bottomSeparatorView_->setColor(line);
  actualContentView()->addSubview(topSeparatorView_);
  actualContentView()->addSubview(bottomSeparatorView_);
  selectedBackground_ = View::create();
  selectedBackground_->setBackgroundColor(selectedBackgroundViewColor());
  setSelectedBackgroundView(selectedBackground_);
}

void KTListItemTableViewCell::setTitle(const std::string& title) {
  listItemView_->setTitle(title);
  setNeedsLayout();
}

void KTListItemTableViewCell::setSubtitle(const std::string& subtitle) {
  listItemView_->setSubtitle(subtitle);
  setNeedsLayout();
}

void KTListItemTableViewCell::setThumbnailImage(std::shared_ptr<const Image> image) {
  listItemView_->setLeftImage(std::move(image));
  setNeedsLayout();
}

void KTListItemTableViewCell::setCheckmarkHidden(bool hidden) {
  listItemView_->setRightInnerImage(hidden ? nullptr : checkmarkImage());
  setNeedsLayout();
}

void KTListItemTableViewCell::setTopSeparatorViewHidden(bool hidden) {
  topSeparatorView_->setHidden(hidden);
  setNeedsLayout();
}

void KTListItemTableViewCell::configureForKTTheme(const KTTheme& theme) {
  if (auto c = theme.row_main_text()) setTitleColor(*c);
  if (auto c = theme.row_sub_text()) setSubtitleColor(*c);
  if (auto c = theme.row_bgd()) setBackgroundColor(*c);
}

void KTListItemTableViewCell::setBackgroundColor(const Color& color) {
  KTAddRemoveContextMenuTableViewCell::setBackgroundColor(color);
  listItemView_->setBackgroundColor(color);
}

Size KTListItemTableViewCell::sizeThatFits(Size size) const {
  Size s = listItemView_->sizeThatFits(size);
  s.height += topSeparatorView_->isHidden() ? 1 : 2;
  return s;
}

void KTListItemTableViewCell::layoutSubviews() {
  KTAddRemoveContextMenuTableViewCell::layoutSubviews();
  double W = bounds().size.width, H = bounds().size.height;
  // The lines run past the row's right end so they stay under the revealed button while it slides in.
  bottomSeparatorView_->setFrame(Rect(0, H - 1, W + 96, 1));
  if (!topSeparatorView_->isHidden()) {
    topSeparatorView_->setFrame(Rect(0, 0, W + 96, 1));
    listItemView_->setFrame(Rect(0, 1, W, H - 2));
  } else {
    listItemView_->setFrame(Rect(0, 0, W, H - 1));
  }
  listItemView_->setNeedsLayout();
  listItemView_->layoutIfNeeded();
  listItemView_->setLeftImageBackgroundColor(separatorViewBackgroundColor());
  selectedBackground_->setFrame(bounds());
}

}  // namespace kestroval
