#include "ui/KTPageControl.h"

#include "platform/graphics/GraphicsContext.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

KTPageControl::KTPageControl(const platform::Rect& frame) : platform::Control(frame) {}

std::shared_ptr<KTPageControl> KTPageControl::create(const platform::Rect& frame) {
  return View::make<KTPageControl>(frame);
}

void KTPageControl::setNumberOfPages(int pages) {
  numberOfPages_ = pages;
  setNeedsDisplay();
}

void KTPageControl::setCurrentPage(int page) {
  if (page == -1) return;
  currentPage_ = page;
  setNeedsDisplay();
}

platform::Point KTPageControl::originOfPage(int page, int pages, platform::Size size) {
  int y0 = static_cast<int>(size.height * 0.5 - 3);
  int x = static_cast<int>(size.width * 0.5 + kDotSpacing * page - pages * 0.5 * kDotSpacing + 6);
  return {double(x), double(y0)};
}

void KTPageControl::drawRect(platform::GraphicsContext& context, const platform::Rect&) {
  auto size = bounds().size;
  context.clearRect(platform::Rect({}, size));
  if (numberOfPages_ <= 0) return;
  auto theme = KTThemeManager::sharedManager().currentTheme();
  auto selected = currentDotColor_.value_or(theme->menu_paging_indicator_selected().value_or(platform::Color::whiteColor()));
  auto normal = dotColor_.value_or(theme->menu_paging_indicator_default().value_or(platform::Color::grayColor()));
  for (int i = 0; i < numberOfPages_; ++i) {
    auto origin = originOfPage(i, numberOfPages_, size);
    if (i == 0 && firstPageIsSearch_) {
      if (!searchImage_) searchImage_ = platform::Image::imageNamed("paging_search_indicator.png");
      if (!searchSelectedImage_) searchSelectedImage_ = platform::Image::imageNamed("paging_search_indicator_selected.png");
      const auto& image = currentPage_ == 0 ? searchSelectedImage_ : searchImage_;
      if (image) context.drawImage(*image, platform::Rect(origin.x, origin.y, kSearchImageSize, kSearchImageSize));
      continue;
    }
    const auto& color = i == currentPage_ ? selected : normal;
    platform::Rect dot(origin.x, origin.y + 1, kDotSize, kDotSize);
    context.setFillColor(color);
    context.setStrokeColor(color);
    context.fillEllipseInRect(dot);
    context.strokeEllipseInRect(dot);
  }
}

}  // namespace kestroval
