/*
 * Builds and updates one guide row in one of two shapes, a card or a plain row. Each factory makes
 * a bare cell and then runs one set-up routine; after that the shape is told by which views exist,
 * so methods test for the cover, the title view, the disc or the bar instead of a flag. The cell
 * does not keep the guide it shows: its owner fills the views through the accessors,
 * showDownloading swaps buttons for progress bar, and progress reports then resize the bar. Delete
 * taps, and the question whether a press may shrink the row, go to a weakly held delegate.
 */
#include "library/GuideTableCell.h"

#include <algorithm>

#include "library/CatalogRowTheme.h"
#include "library/GuideDownloadBar.h"
#include "library/GuideTableCellDelegate.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Button.h"
#include "platform/kit/Control.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/Screen.h"
#include "ui/KTThemeManager.h"
#include "ui/KTTitleSubtitleView.h"

namespace kestroval {

namespace {

constexpr double kGuideCardInset = 8;
constexpr double kGuideCardTop = 5;
// 150 - 10 = 140 points, which with the top inset of 5 leaves 5 points free above and below the
// card, so neighbouring cards stand 10 apart.
constexpr double kGuideCardHeight = GuideTableCell::kRowHeight - 10;
// Measured from the top of the row, not of the card: the buttons cover y 104 to 132, and the card
// ends at 145.
constexpr double kGuideCardButtonRowY = 104;
constexpr double kGuideCardButtonRowHeight = 28;
constexpr double kGuideCardTrackHeight = 12;
constexpr double kPlainRowIconInset = 8;
constexpr double kPlainRowIconSize = 56;
constexpr double kPlainRowDisclosureWidth = 32;
constexpr double kGuideCardChevronDisc = 26;

// White, left-aligned text button for the line at the card's foot; the delete cross reuses it and
// centres its title afterwards.
std::shared_ptr<platform::Button> guideCardRowButton(double fontSize) {
  auto button = platform::Button::create();
  button->titleLabel()->setFont(platform::Font::fontWithName("HelveticaNeue-Medium", fontSize));
  button->setTitleColorForState(platform::Color::whiteColor(), platform::ControlState::Normal);
  button->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Left);
  return button;
}

}  // namespace

// Set-up runs after construction because the constructor only passes on the style and reuse
// identifier. A cell that skipped it would have no disclosure view, and setDisclosureToArrow would
// dereference null.
std::shared_ptr<GuideTableCell> GuideTableCell::create(const std::string& reuseIdentifier) {
  auto cell = View::make<GuideTableCell>(reuseIdentifier);
  cell->setUp();
  return cell;
}

std::shared_ptr<GuideTableCell> GuideTableCell::createPlainRow() {
  auto cell = View::make<GuideTableCell>(std::string(kPlainReuseIdentifier));
  cell->setUpPlainRow();
  return cell;
}

GuideTableCell::GuideTableCell(const std::string& reuseIdentifier)
    : ContextMenuTableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier) {}

// Subviews are added from back to front: cover, shade, then icon, disc, chevron, texts and
// buttons. Frames come from the main screen's width and no resizing masks are set here, so a new
// width needs new frames.
void GuideTableCell::setUp() {
  const double width = platform::Screen::mainScreen().bounds().size.width;
  setFrame({0, 0, width, kRowHeight});
  contentView()->setFrame({0, 0, width, kRowHeight});
  setBackgroundColor(platform::Color::clearColor());
  auto content = actualContentView();
  content->setFrame(contentView()->bounds());

  const platform::Rect card{kGuideCardInset, kGuideCardTop, width - 2 * kGuideCardInset, kGuideCardHeight};
  cellBgd_ = platform::View::create(contentView()->bounds());
  content->addSubview(cellBgd_);
  coverImageView_ = platform::ImageView::create(card);
  coverImageView_->setContentMode(platform::ContentMode::ScaleAspectFill);
  // Aspect fill lets a picture of other proportions exceed the frame; clipping keeps it inside the
  // card.
  coverImageView_->setClipsToBounds(true);
  coverImageView_->setBackgroundColor(platform::Color::fromRGB255(52, 73, 94));
  content->addSubview(coverImageView_);
  // Darkens the lowest 66 points of the card, y 79 to 145, behind the white name (81 to 111) and
  // the button line, whatever the cover's colours.
  coverShade_ = platform::ImageView::create({card.origin.x, card.origin.y + card.size.height - 66, card.size.width, 66});
  coverShade_->setBackgroundColor(platform::Color::colorWithWhite(0, 0.45));
  content->addSubview(coverShade_);

  iconView_ = platform::ImageView::create({card.origin.x + 10, card.origin.y + 10, 44, 44});
  iconView_->setContentMode(platform::ContentMode::ScaleAspectFit);
  content->addSubview(iconView_);
  // The chevron lies on the cover, which may be light or dark anywhere: a dark disc under a white chevron
  // keeps it legible on any picture.
  const platform::Point chevronCentre{card.origin.x + card.size.width - 18, card.origin.y + 33};
  const platform::Rect disc{chevronCentre.x - kGuideCardChevronDisc / 2, chevronCentre.y - kGuideCardChevronDisc / 2,
                            kGuideCardChevronDisc, kGuideCardChevronDisc};
  disclosureBacking_ = platform::View::create(disc);
  disclosureBacking_->setBackgroundColor(platform::Color::colorWithWhite(0, 0.6));
  disclosureBacking_->layer().setCornerRadius(kGuideCardChevronDisc / 2);
  // Touches on the disc pass through to what lies below, so it does not swallow a tap on the row.
  disclosureBacking_->setUserInteractionEnabled(false);
  content->addSubview(disclosureBacking_);
  disclosureIndicator_ = platform::ImageView::create(disc);
  disclosureIndicator_->setContentMode(platform::ContentMode::Center);
  content->addSubview(disclosureIndicator_);

  nameLabel_ = platform::Label::create({card.origin.x + 10, card.origin.y + card.size.height - 64, card.size.width - 20, 30});
  nameLabel_->setTag(kNameLabelTag);
  nameLabel_->setFont(platform::Font::fontWithName("HelveticaNeue-Bold", 20));
  nameLabel_->setTextColor(platform::Color::whiteColor());
  nameLabel_->setShadowColor(platform::Color::colorWithWhite(0, 0.66));
  nameLabel_->setShadowOffset({0, 1});
  content->addSubview(nameLabel_);

  // On a 320-point screen the date covers x 18 to 138 and the place 148 to 248, a gap of 10.
  dateButton_ = guideCardRowButton(12);
  dateButton_->setFrame({card.origin.x + 10, kGuideCardButtonRowY, 120, kGuideCardButtonRowHeight});
  content->addSubview(dateButton_);
  locationButton_ = guideCardRowButton(12);
  locationButton_->setFrame({card.origin.x + 140, kGuideCardButtonRowY, 100, kGuideCardButtonRowHeight});
  content->addSubview(locationButton_);
  // A small cross at the card's right end; the place runs up to it.
  deleteButton_ = guideCardRowButton(22);
  deleteButton_->setFrame({card.origin.x + card.size.width - 30, kGuideCardButtonRowY, 20, kGuideCardButtonRowHeight});
  deleteButton_->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Center);
  deleteButton_->setTitleForState("\u00d7", platform::ControlState::Normal);
  deleteButton_->setAccessibilityLabel("Delete Button");
  // The action captures a plain this: the cell owns the button, so a shared pointer to the cell in
  // here would form a cycle and keep both alive.
  deleteButton_->addTargetActionForControlEvents([this](platform::Control&) { deleteButtonPressed(); },
                                                 platform::ControlEvents::TouchUpInside);
  content->addSubview(deleteButton_);

  // The track shares the buttons' centre line: it spans y 112 to 124 and they span 104 to 132,
  // both centred on 118. It goes in before the bar so that the bar is drawn over it. Both members
  // are weak, so the content view must hold the two views.
  auto [track, bar] = GuideDownloadBar::makeTrackAndBar(
      {card.origin.x + 10, kGuideCardButtonRowY + 8, card.size.width - 20, kGuideCardTrackHeight});
  content->addSubview(track);
  progressTrackView_ = track;
  content->addSubview(bar);
  progressBarView_ = bar;

  // The area the swipe reveals: at the row's right end, as high as the cover, one red button filling it.
  auto area = platform::View::create(
      {contentView()->bounds().size.width - kDeleteAreaWidth, card.origin.y, kDeleteAreaWidth, card.size.height});
  area->setBackgroundColor(platform::Color::clearColor());
  revealedDeleteButton_ = platform::Button::create({0, 0, kDeleteAreaWidth, card.size.height});
  revealedDeleteButton_->setBackgroundColor(platform::Color::fromRGB255(251, 34, 38, 1));
  revealedDeleteButton_->setTitleForState(platform::localizedString("DELETE"), platform::ControlState::Normal);
  revealedDeleteButton_->addTargetActionForControlEvents([this](platform::Control&) { deleteButtonPressed(); },
                                                         platform::ControlEvents::TouchUpInside);
  area->addSubview(revealedDeleteButton_);
  setContextMenuView(area);
  // Has to follow the creation of both disc and chevron: it writes to the chevron and picks the
  // picture by whether the disc exists.
  setDisclosureToArrow();
}

// Leaves cover, disc, buttons and progress views null, which is how the other methods recognise a
// plain row. On a 320-point screen the icon takes x 8 to 64, the text 72 to 288 and the disclosure
// mark the last 32. The masks let the text stretch with the row while the mark stays at the right
// edge.
void GuideTableCell::setUpPlainRow() {
  const double width = platform::Screen::mainScreen().bounds().size.width;
  setFrame({0, 0, width, kPlainRowHeight});
  contentView()->setFrame({0, 0, width, kPlainRowHeight});
  auto content = actualContentView();
  content->setFrame(contentView()->bounds());
  const auto flexibleWidth = platform::Autoresizing::FlexibleWidth;
  const auto flexibleLeft = platform::Autoresizing::FlexibleLeftMargin;

  cellBgd_ = platform::View::create(contentView()->bounds());
  cellBgd_->setAutoresizingMask(flexibleWidth);
  content->addSubview(cellBgd_);
  const double iconTop = (kPlainRowHeight - kPlainRowIconSize) / 2;
  iconView_ = platform::ImageView::create({kPlainRowIconInset, iconTop, kPlainRowIconSize, kPlainRowIconSize});
  iconView_->setContentMode(platform::ContentMode::ScaleAspectFit);
  content->addSubview(iconView_);
  const double textX = 2 * kPlainRowIconInset + kPlainRowIconSize;
  titleSubtitleView_ = KTTitleSubtitleView::create({textX, 0, width - textX - kPlainRowDisclosureWidth, kPlainRowHeight});
  titleSubtitleView_->setAutoresizingMask(flexibleWidth);
  titleSubtitleView_->setMaximumNumberOfTitleLines(2);
  titleSubtitleView_->setVerticalAlignment(KTTitleSubtitleView::kCenter);
  content->addSubview(titleSubtitleView_);
  disclosureIndicator_ = platform::ImageView::create({width - kPlainRowDisclosureWidth, 0, kPlainRowDisclosureWidth, kPlainRowHeight});
  disclosureIndicator_->setContentMode(platform::ContentMode::Center);
  disclosureIndicator_->setAutoresizingMask(flexibleLeft);
  content->addSubview(disclosureIndicator_);
  // Comes after the title view is made, since applyTheme returns early without one.
  if (auto theme = KTThemeManager::sharedManager().currentTheme()) applyTheme(*theme);
  setDisclosureToArrow();
}

void GuideTableCell::applyTheme(const KTTheme& theme) {
  if (coverImageView_ || !titleSubtitleView_) return;
  applyCatalogRowTheme(theme, *titleSubtitleView_->titleLabel(), *titleSubtitleView_->subtitleLabel(), *this);
}

void GuideTableCell::setDisclosureToArrow() {
  // A card's chevron is the white one, over its dark disc; a plain row's is the grey one of list rows.
  disclosureIndicator_->setImage(platform::Image::imageNamed(disclosureBacking_ ? "table-row-arrow-black.png" : "table-row-arrow.png"));
}

void GuideTableCell::setDisclosureToDownload() { disclosureIndicator_->setImage(platform::Image::imageNamed("fb-down.png")); }

// Shared by the cross and the red swipe button. The cell removes nothing itself; with the delegate
// gone, the press does nothing.
void GuideTableCell::deleteButtonPressed() {
  if (auto delegate = cellDelegate()) delegate->deletedPressedOnGuide(*this);
}

void GuideTableCell::showDownloading(bool downloading) {
  if (auto bar = progressBarView()) bar->setHidden(!downloading);
  if (auto track = progressTrackView()) track->setHidden(!downloading);
  // On a plain row all three are null and are skipped.
  for (const auto& button : {deleteButton_, dateButton_, locationButton_}) {
    if (button) button->setHidden(downloading);
  }
}

// Changes only the bar's geometry, not its visibility, and ignores the summary passed in. A plain
// row has no bar or track and drops the report.
void GuideTableCell::guideSummaryDownloadProgressDidUpdate(GuideSummary&, float progress) {
  auto bar = progressBarView();
  auto track = progressTrackView();
  if (!bar || !track) return;
  GuideDownloadBar::placeBarAlongTrack(*bar, *track, progress);
}

void GuideTableCell::setHighlighted(bool highlighted, bool animated) {
  ContextMenuTableViewCell::setHighlighted(highlighted, animated);
  auto delegate = cellDelegate();
  // The delegate is asked only when a highlight begins. With no delegate, a refusal or the end of
  // a highlight the target is the identity, so a shrunken row returns to full size. The scaling
  // takes 0.2 s even when animated is false; that flag goes only to the base class.
  const bool shrink = highlighted && delegate && delegate->guideTableCellShouldTransform(*this);
  const auto target = shrink ? platform::AffineTransform::makeScale(kPressedScale, kPressedScale)
                             : platform::AffineTransform::identity();
  platform::View::animateWithDuration(kPressDuration, [this, target] { setTransform(target); });
}

}  // namespace kestroval
