#pragma once
// The home grid's page dots in the theme's colours; the first page may be a search page with a magnifier.
#include <memory>
#include <optional>

#include "platform/graphics/Image.h"
#include "platform/kit/Control.h"

namespace kestroval {

class KTPageControl : public platform::Control {
 public:
  static constexpr double kDotSpacing = 16;
  static constexpr double kDotSize = 6;
  static constexpr double kSearchImageSize = 9;

  static std::shared_ptr<KTPageControl> create(const platform::Rect& frame = {});

  int numberOfPages() const { return numberOfPages_; }
  void setNumberOfPages(int pages);
  int currentPage() const { return currentPage_; }
  // −1 is ignored.
  void setCurrentPage(int page);
  bool firstPageIsSearch() const { return firstPageIsSearch_; }
  void setFirstPageIsSearch(bool on) { firstPageIsSearch_ = on; setNeedsDisplay(); }
  // The dots' colours where a screen chooses its own (a folder's light panel); else the home's.
  void setPageIndicatorTintColor(std::optional<platform::Color> color) { dotColor_ = color; setNeedsDisplay(); }
  void setCurrentPageIndicatorTintColor(std::optional<platform::Color> color) { currentDotColor_ = color; setNeedsDisplay(); }

  // Where page i's dot (or search image) goes in a rectangle of that size.
  static platform::Point originOfPage(int page, int numberOfPages, platform::Size size);
  void drawRect(platform::GraphicsContext& context, const platform::Rect& rect) override;

 protected:
  explicit KTPageControl(const platform::Rect& frame);

 private:
  int numberOfPages_ = 0;
  int currentPage_ = 0;
  bool firstPageIsSearch_ = false;
  std::optional<platform::Color> dotColor_;
  std::optional<platform::Color> currentDotColor_;
  std::shared_ptr<const platform::Image> searchImage_;
  std::shared_ptr<const platform::Image> searchSelectedImage_;
};

}  // namespace kestroval
