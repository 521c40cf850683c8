#include "ui/internal/KTTextMeasure.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/TextLayout.h"

namespace kestroval::internal {

platform::Size measureOneLine(const std::string& text, const platform::Font& font) {
  if (text.empty()) return {};
  auto size = platform::TextLayout::sizeOfLine(text, font);
  return {std::ceil(size.width), std::ceil(size.height)};
}

platform::Size measureInBox(const std::string& text, const platform::Font& font, platform::Size box,
                            bool truncateLastLine) {
  if (text.empty()) return {};
  platform::TextStyle style;
  style.font = font;
  style.lineBreakMode = platform::LineBreakMode::WordWrap;
  platform::TextLayout layout(text, style, box.width, box.height);
  auto size = layout.size();
  double width = std::ceil(size.width), height = std::ceil(size.height);
  if (truncateLastLine && layout.isTruncated() && box.width > 0) width = box.width;
  if (box.width > 0) width = std::min(width, box.width);
  if (box.height > 0) height = std::min(height, box.height);
  return {width, height};
}

}  // namespace kestroval::internal
