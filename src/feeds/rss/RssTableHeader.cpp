/*
 * Builds a band from a container view and a label inside it, both resizing with the header, and
 * colours them from the current theme.
 */
#include "feeds/rss/RssTableHeader.h"

#include "platform/graphics/Font.h"
#include "platform/kit/Label.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

std::shared_ptr<RssTableHeader> RssTableHeader::create(const platform::Rect& frame) {
  auto header = std::shared_ptr<RssTableHeader>(new RssTableHeader(frame));
  // Runs after construction because it adds subviews and ends in applyTheme, which dereferences
  // both of them.
  header->setup();
  return header;
}

void RssTableHeader::setup() {
  view_ = platform::View::create(bounds());
  view_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  // The label is inset 10 points on each side, so a header 320 wide gets a label of 300.
  timeLabel_ = platform::Label::create(platform::Rect(10, 0, bounds().size.width - 20, bounds().size.height));
  timeLabel_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  timeLabel_->setFont(platform::Font::fontWithName("HelveticaNeue-Bold", 12));
  timeLabel_->setBackgroundColor(platform::Color::clearColor());
  view_->addSubview(timeLabel_);
  addSubview(view_);
  applyTheme();
}

void RssTableHeader::applyTheme() {
  auto theme = KTThemeManager::sharedManager().currentTheme();
  if (!theme) return;
  if (auto c = theme->row_header_title()) timeLabel_->setTextColor(*c);
  if (auto c = theme->app_bgd()) view_->setBackgroundColor(*c);
}

}  // namespace kestroval
