/*
 * Builds a 30-point section header with an icon on the left and a caption beside it, and registers
 * its maker by name. Both views are created empty; whoever loads the header fills them through the
 * named entries or the accessors.
 */
#include "home/search/GuideSearchResultTableHeader.h"

#include <mutex>

#include "platform/graphics/Font.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"

namespace kestroval {

GuideSearchResultTableHeader::GuideSearchResultTableHeader() : platform::View(platform::Rect(0, 0, 320, kHeight)) {}

platform::LoadedInterface GuideSearchResultTableHeader::interface() {
  auto header = View::make<GuideSearchResultTableHeader>();
  header->build();
  return {{header}, {{"titleLabel", header->titleLabel_}, {"imageView", header->imageView_}}};
}

void GuideSearchResultTableHeader::registerInterface() {
  static std::once_flag once;
  std::call_once(once, [] { platform::InterfaceRegistry::shared().registerInterface(kInterfaceName, interface); });
}

void GuideSearchResultTableHeader::build() {
  setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  // Centred in the height: 4 above, 22 of icon and 4 below make 30.
  imageView_ = platform::ImageView::create(platform::Rect(8, 4, 22, 22));
  imageView_->setContentMode(platform::ContentMode::ScaleAspectFit);
  // Starts 8 points after the icon's right edge at 30 and ends at 312, 8 short of the 320 width.
  titleLabel_ = platform::Label::create(platform::Rect(38, 0, 274, kHeight));
  titleLabel_->setFont(platform::Font::fontWithName("HelveticaNeue-Bold", 13));
  titleLabel_->setTextColor(platform::Color::colorWithWhite(0.25, 1));
  titleLabel_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  addSubview(imageView_);
  addSubview(titleLabel_);
}

}  // namespace kestroval
