#include "details/cells/DetailsHeaderCell.h"

#include <cmath>

#include "app/screens/KTDevice.h"
#include "data/SQLManager.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "ui/KTStringAdditions.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

namespace {

constexpr double kTextLeft = 82;
constexpr double kTitleTop = 10;
constexpr double kTabletIconTop = -68;
// A phone's header is as high as its texts (38 points with a one-line title), lower than the 60-point icon:
// the icon stands above it, over the lower corner of the picture, where a tablet places it, instead of
// reaching down over the row under the header.
constexpr double kPhoneIconTop = kTabletIconTop;

}  // namespace

std::shared_ptr<DetailsHeaderCell> DetailsHeaderCell::create(double width) {
  return platform::View::make<DetailsHeaderCell>(platform::Rect(0, 0, width, 60));
}

DetailsHeaderCell::DetailsHeaderCell(const platform::Rect& frame) : View(frame) {
  using namespace platform::Autoresizing;
  const double width = frame.size.width;
  headerBgd_ = platform::ImageView::create(bounds());
  blurredCover_ = platform::ImageView::create(bounds());
  blurredCover_->setContentMode(platform::ContentMode::ScaleAspectFill);
  blurredCover_->setClipsToBounds(true);
  for (const auto& back : {blurredCover_, headerBgd_}) {
    back->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    addSubview(back);
  }
  topShine_ = platform::View::create(platform::Rect(0, 0, width, 1));
  bottomShine_ = platform::View::create(platform::Rect(0, frame.size.height - 2, width, 1));
  bottomBorder_ = platform::View::create(platform::Rect(0, frame.size.height - 1, width, 1));
  bottomShine_->setBackgroundColor(platform::Color(1, 1, 1, 0.05));
  topShine_->setAutoresizingMask(FlexibleWidth);
  for (const auto& line : {bottomShine_, bottomBorder_}) line->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
  addSubview(topShine_);
  addSubview(bottomShine_);
  addSubview(bottomBorder_);
  iconImageView_ = platform::ImageView::create(platform::Rect(12, kPhoneIconTop, kIconSize, kIconSize));
  iconImageView_->setContentMode(platform::ContentMode::ScaleAspectFill);
  iconImageView_->setClipsToBounds(true);
  iconImageView_->setHidden(true);
  addSubview(iconImageView_);
  titleLabel_ = platform::Label::create(platform::Rect(kTextLeft, kTitleTop, width - kTextLeft - 10, 22));
  subtitleLabel_ = platform::Label::create(platform::Rect(kTextLeft, 34, width - kTextLeft - 10, 14));
  subtitleLabel2_ = platform::Label::create(platform::Rect(kTextLeft, 50, width - kTextLeft - 10, 14));
  titleLabel_->setNumberOfLines(0);
  titleLabel_->setShadowOffset({0, 1});
  for (const auto& label : {titleLabel_, subtitleLabel_, subtitleLabel2_}) {
    label->setBackgroundColor(platform::Color::clearColor());
    addSubview(label);
  }
}

void DetailsHeaderCell::setTitleTextAndSubLabelAndSublabel2AndIconImagePathAndShowArrow(
    const std::optional<std::string>& title, const std::optional<std::string>& subtitle,
    const std::optional<std::string>& subtitle2, const std::string& iconPath, bool showArrow) {
  if (!iconPath.empty()) {
    iconImgPath_ = iconPath;
    iconImageView_->setHidden(false);
  }
  setTitleTextAndSubLabelAndSublabel2AndShowArrow(title, subtitle, subtitle2, showArrow);
}

void DetailsHeaderCell::setTitleTextAndSubLabelAndSublabel2AndShowArrow(const std::optional<std::string>& title,
                                                                       const std::optional<std::string>& subtitle,
                                                                       const std::optional<std::string>& subtitle2,
                                                                       bool) {
  setTitleTextAndSubLabelAndSublabel2(title, subtitle, subtitle2);
}

void DetailsHeaderCell::setTitleTextAndSubLabelAndSublabel2(const std::optional<std::string>& title,
                                                            const std::optional<std::string>& subtitle,
                                                            const std::optional<std::string>& subtitle2) {
  if (auto theme = KTThemeManager::sharedManager().currentTheme()) applyTheme(*theme);
  double maxWidth = std::trunc(frame().size.width - 30);
  const bool tablet = KTDevice::isPad();
  const double titleSize = tablet ? 21 : 17;
  const double subtitleSize = tablet ? 14 : 11;
  const double lineHeight = tablet ? 18 : 14;

  if (iconImageView_->isHidden()) {
    // Once: the labels take the icon's room (a second layout must not move them again).
    if (!iconPlaced_) {
      const double iconWidth = iconImageView_->frame().size.width;
      platform::Rect t = titleLabel_->frame();
      titleLabel_->setFrame(platform::Rect(2, t.origin.y, t.size.width + iconWidth, t.size.height));
      for (const auto& label : {subtitleLabel_, subtitleLabel2_}) {
        platform::Rect f = label->frame();
        label->setFrame(platform::Rect(2, f.origin.y, f.size.width + iconWidth, f.size.height));
      }
      iconPlaced_ = true;
    }
  } else {
    maxWidth = std::trunc(maxWidth - iconImageView_->frame().size.width);
    if (tablet) {
      platform::Rect icon = iconImageView_->frame();
      iconImageView_->setFrame(platform::Rect(icon.origin.x, kTabletIconTop, icon.size.width, icon.size.height));
    }
    // The guide folder's one safe join: a name that would leave it shows no picture.
    std::shared_ptr<const platform::Image> picture;
    if (auto path = SQLManager::sharedSQLManager().pathForResource(iconImgPath_))
      picture = platform::Image::imageWithContentsOfFile(*path);
    iconImageView_->setImage(picture);
    if (!iconPlaced_) {
      auto mask = platform::Image::imageNamed("speaker-portrait-mask");
      auto maskView = platform::ImageView::create(platform::Rect(0, 0, kIconSize, kIconSize));
      maskView->setImage(mask);
      if (mask) maskView->sizeToFit();
      iconImageView_->addSubview(maskView);
      iconPlaced_ = true;
    }
  }

  titleLabel_->setFont(platform::Font::fontWithName("HelveticaNeue", titleSize));
  subtitleLabel_->setFont(platform::Font::fontWithName("HelveticaNeue-Light", subtitleSize));
  subtitleLabel2_->setFont(platform::Font::fontWithName("HelveticaNeue-Light", subtitleSize));

  platform::Size titleSizeBox{0, 0};
  if (title) titleSizeBox = ktSizeWithFontConstrainedToSize(*title, titleLabel_->font(), platform::Size{maxWidth, 500});
  platform::Rect t = titleLabel_->frame();
  titleLabel_->setFrame(platform::Rect(t.origin.x, t.origin.y, titleSizeBox.width, titleSizeBox.height));
  t = titleLabel_->frame();
  double height = t.size.height + 17;

  const bool hasSubtitle = subtitle && !subtitle->empty();
  if (hasSubtitle) {
    subtitleLabel_->setText(*subtitle);
    subtitleLabel_->setHidden(false);
    subtitleLabel_->setFrame(platform::Rect(t.origin.x, t.origin.y + t.size.height + 2, subtitleLabel_->frame().size.width,
                                            lineHeight));
    height += lineHeight + 2;
  } else {
    subtitleLabel_->setHidden(true);
  }
  if (subtitle2 && !subtitle2->empty()) {
    const platform::Rect anchor = hasSubtitle ? subtitleLabel_->frame() : t;
    subtitleLabel2_->setText(*subtitle2);
    subtitleLabel2_->setHidden(false);
    subtitleLabel2_->setFrame(platform::Rect(t.origin.x, anchor.origin.y + anchor.size.height + 1,
                                             subtitleLabel2_->frame().size.width, lineHeight));
    height += lineHeight + 1;
  } else {
    subtitleLabel2_->setHidden(true);
  }
  titleLabel_->setText(title.value_or(""));
  platform::Rect f = frame();
  setFrame(platform::Rect(f.origin.x, f.origin.y, f.size.width, height));
}

void DetailsHeaderCell::applyTheme(const KTTheme& theme) {
  if (auto c = theme.header_keyline()) bottomBorder_->setBackgroundColor(*c);
  topShine_->setBackgroundColor(platform::Color(1, 1, 1, 0.03));
  if (auto c = theme.header_text_shadow()) titleLabel_->setShadowColor(*c);
  if (auto c = theme.header_text_main()) titleLabel_->setTextColor(*c);
  if (auto c = theme.header_text_sub()) {
    subtitleLabel_->setTextColor(*c);
    subtitleLabel2_->setTextColor(*c);
  }
  if (auto c = theme.header_bgd_transparent()) headerBgd_->setBackgroundColor(*c);
  blurredCover_->setImage(KTThemeManager::sharedManager().currentGuideBlurredCoverImage());
}

}  // namespace kestroval
