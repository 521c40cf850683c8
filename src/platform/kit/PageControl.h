#pragma once
// Page dots; a tap on the left or right half moves one page and sends value changed.
#include <memory>
#include <optional>

#include "platform/kit/Control.h"

namespace platform {

class PageControl : public Control {
 public:
  static std::shared_ptr<PageControl> create(Rect frame = {});
  static constexpr double kDotSize = 7;
  static constexpr double kDotSpacing = 9;

  int numberOfPages() const { return pages_; }
  void setNumberOfPages(int pages);
  int currentPage() const { return current_; }
  // Clamped to the pages; does not send value changed.
  void setCurrentPage(int page);
  bool hidesForSinglePage() const { return hidesForSinglePage_; }
  void setHidesForSinglePage(bool on);
  std::optional<Color> pageIndicatorTintColor() const { return dotTint_; }
  void setPageIndicatorTintColor(std::optional<Color> color);
  std::optional<Color> currentPageIndicatorTintColor() const { return currentTint_; }
  void setCurrentPageIndicatorTintColor(std::optional<Color> color);

  Size sizeForNumberOfPages(int pages) const;
  Size sizeThatFits(Size) const override { return sizeForNumberOfPages(pages_); }
  void endTrackingWithTouch(const Touch& touch, const Event& event) override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;

 protected:
  explicit PageControl(const Rect& frame = {});

 private:
  int pages_ = 0;
  int current_ = 0;
  bool hidesForSinglePage_ = false;
  std::optional<Color> dotTint_;
  std::optional<Color> currentTint_;
};

}  // namespace platform
