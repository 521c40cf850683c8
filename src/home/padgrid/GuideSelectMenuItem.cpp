/*
 * Draws one guide as a tile: a picture button on top, a title of up to two lines below it, and a
 * download bar along the bottom edge. create builds the subviews once, and setGuide then refills
 * them for each guide given. Progress updates move the bar but do not reveal it;
 * showDownloadProgress does that.
 */
#include "home/padgrid/GuideSelectMenuItem.h"

#include <algorithm>

#include "data/GuideSummary.h"
#include "library/GuideDownloadBar.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"

namespace kestroval {

namespace {

constexpr double kGuideTileIconTop = 4;
constexpr double kGuideTileTitleGap = 8;
constexpr double kGuideTileTitleHeight = 40;
constexpr double kGuideTileTrackInset = 18;
constexpr double kGuideTileTrackHeight = 10;

}  // namespace

// The way to make a tile: the constructor alone leaves the subviews null, and the other methods
// use them unchecked.
std::shared_ptr<GuideSelectMenuItem> GuideSelectMenuItem::create() {
  auto item = View::make<GuideSelectMenuItem>(platform::Rect{0, 0, kWidth, kHeight});
  item->buildSubviews();
  return item;
}

GuideSelectMenuItem::GuideSelectMenuItem(const platform::Rect& frame) : platform::View(frame) {}

void GuideSelectMenuItem::buildSubviews() {
  setBackgroundColor(platform::Color::clearColor());
  guideImageButton_ = platform::Button::create({(kWidth - kIconSize) / 2, kGuideTileIconTop, kIconSize, kIconSize});
  addSubview(guideImageButton_);
  const double titleTop = kGuideTileIconTop + kIconSize + kGuideTileTitleGap;
  titleLabel_ = platform::Label::create({0, titleTop, kWidth, kGuideTileTitleHeight});
  titleLabel_->setFont(platform::Font::fontWithName("HelveticaNeue-Medium", 15));
  titleLabel_->setTextAlignment(platform::TextAlignment::Center);
  titleLabel_->setNumberOfLines(2);
  titleLabel_->setTextColor(platform::Color::fromRGB255(34, 40, 45));
  addSubview(titleLabel_);
  auto [track, bar] = GuideDownloadBar::makeTrackAndBar(
      {kGuideTileTrackInset, kHeight - kGuideTileTrackHeight, kWidth - 2 * kGuideTileTrackInset, kGuideTileTrackHeight});
  progressTrackView_ = track;
  progressBarView_ = bar;
  // The track goes in first so that the bar is drawn over it.
  addSubview(progressTrackView_);
  addSubview(progressBarView_);
  showDownloadProgress(false);
}

void GuideSelectMenuItem::setGuide(std::shared_ptr<GuideSummary> guide) {
  guide_ = std::move(guide);
  // A null guide is stored, but the tile keeps its previous title, picture and progress state.
  if (!guide_) return;
  titleLabel_->setText(guide_->name.value_or(""));
  // Fitted to its text, then given back its width: only its height follows the name.
  const double width = titleLabel_->frame().size.width;
  // Measured against the full title height, not the label's current one, so a short earlier name
  // does not restrict a longer one set later.
  const platform::Size fitted = titleLabel_->sizeThatFits({width, kGuideTileTitleHeight});
  platform::Rect frame = titleLabel_->frame();
  frame.size.height = std::min(fitted.height, kGuideTileTitleHeight);
  titleLabel_->setFrame(frame);
  auto icon = guide_->icon();
  if (!icon) icon = platform::Image::imageNamed("convention_image_blank.png");
  guideImageButton_->setBackgroundImageForState(icon, platform::ControlState::Normal);
  // A background picture fills its button: the button takes the picture's proportions within the icon's
  // square, centred, so that a round logo stays round.
  platform::Rect box{(kWidth - kIconSize) / 2, kGuideTileIconTop, kIconSize, kIconSize};
  // Without a usable picture size the button keeps the full square, which also avoids dividing by
  // zero.
  if (icon && icon->size().width > 0 && icon->size().height > 0) {
    // The smaller ratio makes the whole picture fit. One of 200 by 100 fills the square's width
    // and half its height, with a quarter of the square left free above and below.
    const double scale = std::min(kIconSize / icon->size().width, kIconSize / icon->size().height);
    const platform::Size fitted{icon->size().width * scale, icon->size().height * scale};
    box = {box.midX() - fitted.width / 2, box.midY() - fitted.height / 2, fitted.width, fitted.height};
  }
  guideImageButton_->setFrame(box);
  // Hides a bar left over from the guide shown before.
  showDownloadProgress(false);
}

void GuideSelectMenuItem::highlight(bool on) { guideImageButton_->setHighlighted(on); }

void GuideSelectMenuItem::showDownloadProgress(bool on) {
  progressBarView_->setHidden(!on);
  progressTrackView_->setHidden(!on);
}

void GuideSelectMenuItem::guideSummaryDownloadProgressDidUpdate(GuideSummary&, float progress) {
  GuideDownloadBar::placeBarAlongTrack(*progressBarView_, *progressTrackView_, progress);
}

}  // namespace kestroval
