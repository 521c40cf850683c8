/*
 * Builds the subviews of a tweet row once, then fills and sizes them for a given tweet. create
 * runs build, which makes the labels and image views that layoutWithTwitterObject uses without a
 * null check. A layout call sets the texts, restarts the picture load, measures the tweet text and
 * derives the cell's own height from it, so the frame holds the row's height afterwards. Colours
 * come last, from the current theme.
 */
#include "feeds/twitter/TwitterTableCell.h"

#include <algorithm>

#include "app/screens/KTDevice.h"
#include "feeds/twitter/TwitterObject.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/RemoteImageLoader.h"
#include "ui/KTStringAdditions.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

namespace {

std::shared_ptr<platform::Label> tweetRowLabel(platform::Rect frame, const platform::Font& font) {
  auto label = platform::Label::create(frame);
  label->setFont(font);
  label->setBackgroundColor(platform::Color::clearColor());
  return label;
}

// The 15-point caps keep the corners unscaled while the middle stretches to the picture's size. A
// missing image gives null, which leaves the cover empty.
std::shared_ptr<const platform::Image> stretchedTweetImage(const char* name) {
  auto image = platform::Image::imageNamed(name);
  return image ? image->stretchableImageWithLeftCapWidthTopCapHeight(15, 15) : nullptr;
}

}  // namespace

TwitterTableCell::TwitterTableCell() : platform::TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {}

std::shared_ptr<TwitterTableCell> TwitterTableCell::create(double width) {
  auto cell = platform::View::make<TwitterTableCell>();
  cell->build(width);
  return cell;
}

void TwitterTableCell::build(double width) {
  // The height of 80 is provisional; layoutWithTwitterObject replaces it.
  setFrame({0, 0, width, 80});
  const platform::Rect picture{kPictureInset, kPictureInset, kPictureSize, kPictureSize};
  profileImage_ = platform::ImageView::create(picture);
  profileImage_->setBackgroundColor(platform::Color::colorWithWhite(0.85, 1));
  thumbCover_ = platform::ImageView::create(picture);
  thumbCover_->setImage(stretchedTweetImage("thumb-cover"));
  thumbCover_->setHighlightedImage(stretchedTweetImage("thumb-cover-highlight"));
  name_ = tweetRowLabel({kTextLeft, 6, width - kTextLeft - 60, 18}, platform::Font::boldSystemFontOfSize(14));
  username_ = tweetRowLabel({kTextLeft, 6, 0, 18}, platform::Font::systemFontOfSize(12));
  timeElapse_ = tweetRowLabel({width - 50, 6, 40, 18}, platform::Font::systemFontOfSize(12));
  timeElapse_->setTextAlignment(platform::TextAlignment::Right);
  timeElapse_->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin);
  // The text width is settled here once: layoutWithTwitterObject keeps it and changes the label's
  // height alone.
  const double textWidth = KTDevice::isPad() ? width - kTextLeft - 12 : kPhoneTextWidth;
  tweetDesc_ = tweetRowLabel({kTextLeft, kTextTop, textWidth, 18}, platform::Font::systemFontOfSize(14));
  tweetDesc_->setNumberOfLines(0);
  // Later subviews draw above earlier ones, so the cover has to follow the picture whose frame it
  // shares.
  for (const auto& view : std::vector<std::shared_ptr<platform::View>>{profileImage_, thumbCover_, name_, username_,
                                                                         timeElapse_, tweetDesc_})
    contentView()->addSubview(view);
}

void TwitterTableCell::layoutWithTwitterObject(const TwitterObject& tweet) {
  timeElapse_->setText(tweet.elapsed_time);
  name_->setText(tweet.name);
  username_->setText("@" + tweet.username);
  // The screen name follows the name on its line, in what room the age leaves.
  const double nameWidth = std::min(ktSizeWithFont(tweet.name, name_->font()).width, bounds().size.width - kTextLeft - 120);
  name_->setFrame({kTextLeft, 6, std::max(0.0, nameWidth), 18});
  // For a cell 320 wide the name gets at most 320 - 68 - 120 = 132. A name 100 wide puts the
  // screen name at 68 + 100 + 5 = 173, with 320 - 55 - 173 = 92 of room before the age.
  const double usernameLeft = kTextLeft + std::max(0.0, nameWidth) + 5;
  username_->setFrame({usernameLeft, 6, std::max(0.0, bounds().size.width - 55 - usernameLeft), 18});

  // The cell may still be loading the picture of an earlier tweet. Cancelling first keeps that
  // picture from landing in this row, and clearing the image shows the grey background meanwhile.
  platform::RemoteImageLoader::shared().cancelImageLoadForView(*profileImage_);
  profileImage_->setImage(nullptr);
  if (!tweet.profileImageUrl.empty())
    platform::RemoteImageLoader::shared().setImageWithURL(profileImage_, tweet.profileImageUrl, nullptr);

  // The pair "\r\n" goes first so that it becomes one space; replacing its characters singly would
  // leave two.
  std::string text = platform::stringByReplacingOccurrences(tweet.tweetStringShown, "\r\n", " ");
  text = platform::stringByReplacingOccurrences(text, "\n", " ");
  text = platform::stringByReplacingOccurrences(text, "\r", " ");
  text = platform::stringByReplacingOccurrences(text, "&amp;", "&");
  tweetDesc_->setText(text);
  const platform::Rect descFrame = tweetDesc_->frame();
  const double measured =
      ktSizeWithFontConstrainedToSize(text, tweetDesc_->font(), {descFrame.size.width, kTextMaxHeight}).height;
  tweetDesc_->setFrame({descFrame.origin.x, descFrame.origin.y, descFrame.size.width, measured});

  const double pictureHeight = profileImage_->frame().size.height;
  // Short text leaves the picture in charge: measured 34 gives 48 + 20 = 68. Longer text decides
  // itself: measured 85 gives 85 + 35 = 120, which is the 26 above the text plus 9 below.
  const double height = measured < pictureHeight ? pictureHeight + 20 : measured + 35;
  setFrame({0, 0, bounds().size.width, height});

  auto theme = KTThemeManager::sharedManager().currentTheme();
  // A colour the theme does not define leaves the view's present colour in place.
  if (auto c = theme->row_bgd()) contentView()->setBackgroundColor(*c);
  if (auto c = theme->row_sub_text()) {
    username_->setTextColor(*c);
    timeElapse_->setTextColor(*c);
  }
  if (auto c = theme->row_main_text()) {
    name_->setTextColor(*c);
    tweetDesc_->setTextColor(*c);
  }
}

}  // namespace kestroval
