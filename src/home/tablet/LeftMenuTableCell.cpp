/*
 * Builds a menu row once and refills it for each item it shows. create adds the lasting subviews
 * for a given width; layoutWithMenuItem then sets icon, name, colours and arrow and replaces the
 * badge, which is drawn into a bitmap and shown as an image. The name's frame is set last, when
 * the unread count is known.
 */
#include "home/tablet/LeftMenuTableCell.h"

#include <cmath>

#include "data/MenuItem.h"
#include "home/GuideMenuSupport.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/Screen.h"
#include "ui/KTStringAdditions.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

using platform::Rect;

namespace {

constexpr double kLeftMenuIconLeft = 10;
constexpr double kLeftMenuIconSide = 30;
constexpr double kLeftMenuBadgeRightInset = 5;
constexpr double kLeftMenuBadgePadding = 15;
constexpr platform::Point kLeftMenuBadgeTextOrigin{8, 2};

}  // namespace

// Make cells here, not with the constructor alone: that adds no subviews, and layoutWithMenuItem
// uses them without a null check.
std::shared_ptr<LeftMenuTableCell> LeftMenuTableCell::create(double width) {
  auto cell = View::make<LeftMenuTableCell>(std::string(kReuseIdentifier));
  cell->setUp(width);
  return cell;
}

LeftMenuTableCell::LeftMenuTableCell(const std::string& reuseIdentifier)
    : TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier) {}

void LeftMenuTableCell::setUp(double width) {
  setFrame(Rect(0, 0, width, kRowHeight));
  auto content = contentView();
  content->setFrame(bounds());
  menuImageView_ = platform::ImageView::create(Rect(kLeftMenuIconLeft, 7, kLeftMenuIconSide, kLeftMenuIconSide));
  menuImageView_->setContentMode(platform::ContentMode::ScaleAspectFit);
  content->addSubview(menuImageView_);
  titleLabel_ = platform::Label::create(Rect(kTitleLeft, 0, width - kTitleLeft - kTitleRightRoom, kRowHeight));
  titleLabel_->setFont(platform::Font::fontWithName("HelveticaNeue", 16));
  content->addSubview(titleLabel_);
  rightArrowImageView_ = platform::ImageView::createWithImage(platform::Image::imageNamed("table-row-arrow"));
  // The arrow begins 20 from the right edge and is 8 wide, so it stays within the 30 that the name
  // leaves free.
  rightArrowImageView_->setFrame(Rect(width - 20, (kRowHeight - 13) / 2, 8, 13));
  rightArrowImageView_->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin);
  content->addSubview(rightArrowImageView_);
  setSelectedBackgroundView(GuideMenuSupport::darkMenuSelectedBackground());
  dividerView_ = platform::View::create(Rect(0, kRowHeight - 1, width, 1));
  dividerView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleTopMargin);
  content->addSubview(dividerView_);
}

// The rounded-down log10 is the number of digits less one: 7 gives 0, 42 gives 1, 150 gives 2. A
// 320 wide cell with the name at 50 leaves it 240, and 150 unread cut that to 224. The test for a
// count above 0 keeps log10 away from zero and negative numbers.
double LeftMenuTableCell::titleWidthForCellWidth(double cellWidth, double titleLeft, int unread) {
  double width = cellWidth - titleLeft - kTitleRightRoom;
  if (unread > 0) width -= kTitleShorteningPerDigit * std::floor(std::log10(static_cast<double>(unread)));
  return width;
}

void LeftMenuTableCell::layoutWithMenuItem(const MenuItem& item) {
  setBackgroundColor(platform::Color::clearColor());
  const double height = frame().size.height;
  auto image = GuideMenuSupport::menuItemImage(item);
  menuImageView_->setImage(image);
  Rect icon = menuImageView_->frame();
  if (!image || image->size().width == image->size().height) icon.size.height = icon.size.width;
  // Centres the icon on a whole point: a 30 high icon in a 44 high row starts at 7.
  icon.origin.y = std::ceil((height - icon.size.height) * 0.5);
  menuImageView_->setFrame(icon);

  titleLabel_->setText(item.name.value_or(""));
  Rect title = titleLabel_->frame();
  // Worked out from the cell's width, not the label's present one, so the narrowing for an earlier
  // item's badge does not carry over.
  title.size.width = titleWidthForCellWidth(frame().size.width, title.origin.x, 0);
  if (auto theme = KTThemeManager::sharedManager().currentTheme()) {
    if (auto divider = theme->color(KTTheme::ColorName::left_pane_divider)) dividerView_->setBackgroundColor(*divider);
    if (auto text = theme->color(KTTheme::ColorName::left_pane_text)) titleLabel_->setTextColor(*text);
  }
  rightArrowImageView_->setHidden(!item.isFolder());

  // A reused cell may still carry the last item's badge. It goes before the purpose is checked, so
  // rows of other kinds, or without unread messages, end up with none.
  if (badgeImageView_) badgeImageView_->removeFromSuperview();
  badgeImageView_.reset();
  if (item.purpose == "Messages") {
    int unread = GuideMenuSupport::unreadMessageCountForMenuItem(item);
    if (unread > 0) {
      drawBadgeWithCount(unread);
      title.size.width = titleWidthForCellWidth(frame().size.width, title.origin.x, unread);
    }
  }
  titleLabel_->setFrame(title);
}

void LeftMenuTableCell::drawBadgeWithCount(int count) {
  auto named = platform::Image::imageNamed("menu-item-badge");
  // The left cap of 11 is not stretched, so a longer count widens the middle of the badge and
  // leaves its ends in shape.
  auto background = named ? named->stretchableImageWithLeftCapWidthTopCapHeight(11, 0) : nullptr;
  const std::string text = std::to_string(count);
  auto font = platform::Font::boldSystemFontOfSize(kBadgeFontSize);
  // The 15 of padding is shared around the text: it starts 8 in, which leaves 7 after it.
  const double w = ktSizeWithFont(text, font).width + kLeftMenuBadgePadding;
  // Without the badge image the count is still drawn, on a clear canvas half a row (22) high.
  const double h = background ? background->size().height : kRowHeight / 2;
  auto canvas = platform::GraphicsContext::createBitmap({w, h}, platform::Screen::mainScreen().scale());
  if (background) canvas->drawImage(*background, Rect(0, 0, w, h));
  platform::TextStyle style;
  style.font = font;
  style.color = platform::Color::whiteColor();
  platform::TextLayout(text, style).draw(*canvas, kLeftMenuBadgeTextOrigin);
  // Needed for direct calls to this public method, which would otherwise pile one badge on
  // another.
  if (badgeImageView_) badgeImageView_->removeFromSuperview();
  badgeImageView_ = platform::ImageView::createWithImage(canvas->makeImage());
  // The right edge sits 5 in from the cell's, and the flexible left margin keeps it there when the
  // cell is resized.
  badgeImageView_->setFrame(
      Rect(frame().size.width - w - kLeftMenuBadgeRightInset, (frame().size.height - h) * 0.5, w, h));
  badgeImageView_->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin);
  addSubview(badgeImageView_);
}

}  // namespace kestroval
