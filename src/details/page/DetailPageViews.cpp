/*
 * Creates the views of a detail page in one pass and later colours them from a theme. The order in
 * which they join root is their order from back to front: picture area, filler, table, footer, so
 * the clear table lets the first two show through. The sticky header is put together from its
 * parts but left without a superview. The struct holds shared pointers, so a copy refers to the
 * same views and a theme applied through one copy shows through the others too.
 */
#include "details/page/DetailPageViews.h"

#include "platform/graphics/Font.h"
#include "platform/kit/Screen.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

namespace {

bool onTablet() { return platform::Screen::mainScreen().idiom() == platform::UserInterfaceIdiom::Pad; }

std::shared_ptr<platform::Label> headerLabel(const platform::Rect& frame, const platform::Font& font) {
  auto label = platform::Label::create(frame);
  label->setFont(font);
  label->setBackgroundColor(platform::Color::clearColor());
  label->setLineBreakMode(platform::LineBreakMode::TruncateTail);
  label->setShadowOffset({0, 1});
  label->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  return label;
}

}  // namespace

DetailPageViews DetailPageViews::build(platform::View& root, const Options& options) {
  using namespace platform::Autoresizing;
  DetailPageViews v;
  const double width = root.bounds().size.width;
  const double height = root.bounds().size.height;
  // A tablet starts at its portrait height of 214 here; the landscape height of 286 comes through
  // DetailRowStack::setPictureAreaHeightForOrientation.
  const double pictureHeight = onTablet() ? kPictureTabletPortraitHeight : kPicturePhoneHeight;

  v.imageEntireView = platform::View::create(platform::Rect(0, 0, width, pictureHeight));
  v.imageEntireView->setAutoresizingMask(FlexibleWidth);
  v.imageEntireView->setClipsToBounds(true);
  v.imageView = platform::ImageView::create(platform::Rect(0, 0, width, pictureHeight));
  v.imageView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  v.imageView->setContentMode(platform::ContentMode::ScaleAspectFill);
  v.imageView->setClipsToBounds(true);
  v.decorImageView = platform::ImageView::create(platform::Rect(0, 0, width, 20));
  v.decorImageView->setAutoresizingMask(FlexibleWidth);
  v.imageEntireView->addSubview(v.decorImageView);
  v.imageEntireView->addSubview(v.imageView);
  root.addSubview(v.imageEntireView);

  // The filler starts just below the visible page, at y equal to root's height, and waits there
  // until DetailRowStack::placeFillerBelowRows moves it under the rows.
  v.bgFiller = platform::View::create(platform::Rect(0, height, width, height));
  v.bgFiller->setAutoresizingMask(FlexibleWidth);
  v.bgFiller->setUserInteractionEnabled(false);
  root.addSubview(v.bgFiller);

  // Table and footer share the height: with a root 480 high and the default footer of 60, the
  // table is 420 high and the footer starts at y 420. The table's flexible height and the footer's
  // flexible top margin keep them adjoining when root is resized.
  v.tableView = KTTableView::create(platform::Rect(0, 0, width, height - options.footerHeight));
  v.tableView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  v.tableView->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  v.tableView->setBackgroundColor(platform::Color::clearColor());
  root.addSubview(v.tableView);

  v.footerContainer = platform::View::create(platform::Rect(0, height - options.footerHeight, width, options.footerHeight));
  v.footerContainer->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
  v.footerButton = KTFooterButton::create(v.footerContainer->bounds());
  v.footerButton->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  v.footerButton->setHidden(true);
  v.footerContainer->addSubview(v.footerButton);
  root.addSubview(v.footerContainer);

  // The sticky header: background, keyline and shine, and its texts.
  v.subTitleHeaderView = platform::View::create(platform::Rect(0, 0, width, kSubheaderHeight));
  v.subTitleHeaderView->setAutoresizingMask(FlexibleWidth);
  v.blurredCover = platform::ImageView::create(v.subTitleHeaderView->bounds());
  v.blurredCover->setAutoresizingMask(FlexibleWidth);
  v.blurredCover->setContentMode(platform::ContentMode::ScaleAspectFill);
  v.blurredCover->setClipsToBounds(true);
  v.headerBgd = platform::View::create(v.subTitleHeaderView->bounds());
  v.headerBgd->setAutoresizingMask(FlexibleWidth);
  v.bottomShine = platform::View::create(platform::Rect(0, 0, width, 1));
  v.bottomShine->setAutoresizingMask(FlexibleWidth);
  v.bottomBorder = platform::View::create(platform::Rect(0, kSubheaderHeight - 1, width, 1));
  v.bottomBorder->setAutoresizingMask(FlexibleWidth);
  if (options.subheaderStyle == SubheaderStyle::TwoLines) {
    v.subTitleLabel = headerLabel(platform::Rect(10, 4, width - 20, 20), platform::Font::fontWithName("HelveticaNeue-Bold", 15));
    v.subTitleDetailLabel = headerLabel(platform::Rect(10, 23, width - 20, 16), platform::Font::fontWithName("HelveticaNeue", 12));
  } else {
    // In a header 320 wide the title runs from 10 to 220 and the right text from 220 to 310, so
    // they meet without overlapping.
    v.subTitleLabel = headerLabel(platform::Rect(10, 0, width - 110, kSubheaderHeight), platform::Font::fontWithName("HelveticaNeue-Bold", 15));
    v.subTitleDetailLabel = headerLabel(platform::Rect(width - 100, 0, 90, kSubheaderHeight), platform::Font::fontWithName("HelveticaNeue", 12));
    // Replaces the FlexibleWidth set by headerLabel: the label stays 90 wide at the right edge
    // while the title takes up a change in width.
    v.subTitleDetailLabel->setAutoresizingMask(FlexibleLeftMargin);
    v.subTitleDetailLabel->setTextAlignment(platform::TextAlignment::Right);
  }
  // The parts are added from back to front, so the cover ends up at the bottom and the texts on
  // top. The casts give the elements one common type, without which the braced list has no type to
  // deduce.
  for (const auto& part : {std::static_pointer_cast<platform::View>(v.blurredCover), v.headerBgd, v.bottomShine, v.bottomBorder,
                           std::static_pointer_cast<platform::View>(v.subTitleLabel),
                           std::static_pointer_cast<platform::View>(v.subTitleDetailLabel)})
    v.subTitleHeaderView->addSubview(part);
  return v;
}

void DetailPageViews::applyTheme(const KTTheme& theme) const {
  // build sets the views together, so a missing title label means that the other pointers were not
  // filled either.
  if (!subTitleLabel) return;
  // A colour the theme does not give leaves the view's present colour in place; the same goes for
  // the other optional colours below.
  if (auto c = theme.header_text_main()) subTitleLabel->setTextColor(*c);
  subTitleLabel->setShadowColor(theme.header_text_shadow());
  if (auto c = theme.header_text_sub()) subTitleDetailLabel->setTextColor(*c);
  if (auto c = theme.header_keyline()) bottomBorder->setBackgroundColor(*c);
  if (auto c = theme.header_bgd_transparent()) headerBgd->setBackgroundColor(*c);
  if (auto c = theme.app_bgd()) bgFiller->setBackgroundColor(*c);
  // The header's background is see-through: the guide's blurred cover (or, without one, the plain header
  // colour) lies under it so the rows scrolling beneath do not show through its texts.
  if (auto c = theme.header_bgd()) subTitleHeaderView->setBackgroundColor(*c);
  blurredCover->setImage(KTThemeManager::sharedManager().currentGuideBlurredCoverImage());
}

}  // namespace kestroval
