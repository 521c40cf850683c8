/*
 * Builds a list row once and lays it out again for each item it shows. Creation makes the picture
 * view, the two labels and a background view; the layout method then picks one of two
 * arrangements, with or without a picture, measures the title and places the time under it.
 * Because rows are reused, the layout sets positions, texts and picture state afresh in both
 * arrangements instead of relying on what the previous item left. Colours come last, from the
 * current theme.
 */
#include "feeds/rss/RssTableCell.h"

#include <cmath>

#include "platform/foundation/URL.h"
#include "platform/graphics/Font.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/RemoteImageLoader.h"
#include "ui/KTStringAdditions.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

namespace {

bool rssCellIsWebAddress(const std::string& text) {
  platform::URL url(text);
  return url.isValid() && !url.host().empty() && (url.scheme() == "http" || url.scheme() == "https");
}

}  // namespace

std::shared_ptr<RssTableCell> RssTableCell::create(double width) {
  // The subviews are added by build once the object is owned by a shared pointer, so a cell has to
  // be made through here; the constructor alone leaves the picture and label pointers null.
  auto cell = std::shared_ptr<RssTableCell>(new RssTableCell(width));
  cell->build(width);
  return cell;
}

RssTableCell::RssTableCell(double width) : platform::TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
  // The height of 58 is the top margin of 9, the picture's 40 and another 9 below it.
  setFrame(platform::Rect(0, 0, width, 58));
}

void RssTableCell::build(double width) {
  auto content = contentView();
  imgView_ = platform::ImageView::create(platform::Rect(kImageLeft, kTop, kImageSize, kImageSize));
  imgView_->setContentMode(platform::ContentMode::ScaleAspectFill);
  imgView_->setClipsToBounds(true);
  content->addSubview(imgView_);
  // Text starts 10 points right of the picture: 10 + 40 + 10 = 60. In a cell 320 wide that leaves
  // the title 320 - 22 - 60 = 238.
  const double x = kImageLeft + kImageSize + 10;
  titleLabel_ = platform::Label::create(platform::Rect(x, kTop, width - 22 - x, 18));
  titleLabel_->setFont(platform::Font::fontWithName("HelveticaNeue-Medium", 14));
  titleLabel_->setNumberOfLines(0);
  datetimeLabel_ = platform::Label::create(platform::Rect(x, kTop + 22, width - 33 - x, 16));
  datetimeLabel_->setFont(platform::Font::fontWithName("HelveticaNeue", 12));
  for (const auto& label : {titleLabel_, datetimeLabel_}) {
    label->setBackgroundColor(platform::Color::clearColor());
    content->addSubview(label);
  }
  setBackgroundView(platform::View::create(bounds()));
}

void RssTableCell::layoutWithAndSubtitleAndImageURLHasImages(const std::string& title,
                                                              const std::optional<std::string>& subtitle,
                                                              const std::optional<std::string>& imageURL,
                                                              bool hasImages) {
  const double width = bounds().size.width;
  auto titleFrame = titleLabel_->frame();
  auto timeFrame = datetimeLabel_->frame();
  auto& loader = platform::RemoteImageLoader::shared();
  if (hasImages && imageURL) {
    imgView_->setHidden(false);
    const double x = imgView_->frame().origin.x + imgView_->frame().size.width + 10;
    titleFrame.origin.x = x;
    titleFrame.size.width = width - 22 - x;
    timeFrame.origin.x = x;
    timeFrame.size.width = width - 33 - x;
    titleFrame.origin.y = kTop;
    // Pictures come from the web only: a feed never makes the list read a local file.
    if (rssCellIsWebAddress(*imageURL)) {
      loader.setImageWithURL(imgView_, *imageURL, nullptr);
    } else {
      // A reused cell may still have a load running for its earlier item, so that is cancelled
      // before the picture is cleared; otherwise the old picture could arrive afterwards.
      loader.cancelImageLoadForView(*imgView_);
      imgView_->setImage(nullptr);
    }
  } else {
    loader.cancelImageLoadForView(*imgView_);
    imgView_->setImage(nullptr);
    imgView_->setHidden(true);
    // Without a picture the text moves left to where the picture would start, and a cell 320 wide
    // gives both labels 285.
    const double x = imgView_->frame().origin.x;
    titleFrame.origin.x = x;
    timeFrame.origin.x = x;
    titleFrame.size.width = std::floor(width) - 35;
    timeFrame.size.width = std::floor(width) - 35;
    // With no time to show, a title starts at 22 instead of 9, so a single line of 18 fills 22 to
    // 40 of the 58 points.
    titleFrame.origin.y = subtitle && !subtitle->empty() ? kTop : 22;
  }
  const double textHeight =
      ktSizeWithFontConstrainedToSize(title, titleLabel_->font(), platform::Size(titleFrame.size.width, 1e6)).height;
  // The title is at least one line of 18 high, even when empty. The time follows 4 points below: a
  // title 36 high starting at 9 puts it at 49.
  titleFrame.size.height = std::max(18.0, textHeight);
  timeFrame.origin.y = titleFrame.origin.y + titleFrame.size.height + 4;
  titleLabel_->setFrame(titleFrame);
  datetimeLabel_->setFrame(timeFrame);
  titleLabel_->setText(title);
  datetimeLabel_->setText(subtitle.value_or(""));

  auto theme = KTThemeManager::sharedManager().currentTheme();
  // Without a theme the texts and frames are already set and the colours stay as they were; a
  // theme that lacks one colour likewise leaves just that one unchanged.
  if (!theme) return;
  if (auto c = theme->row_bgd(); c && backgroundView()) backgroundView()->setBackgroundColor(*c);
  if (auto c = theme->row_main_text()) {
    titleLabel_->setTextColor(*c);
    titleLabel_->setHighlightedTextColor(*c);
  }
  if (auto c = theme->row_sub_text()) {
    datetimeLabel_->setTextColor(*c);
    datetimeLabel_->setHighlightedTextColor(*c);
  }
}

}  // namespace kestroval
