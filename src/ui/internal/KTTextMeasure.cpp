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

platform::Size measureInBox(const std::string& text, const platform::Font& font, platform::Size box) {
  if (text.empty()) return {};
  platform::TextStyle style;
  style.font = font;
  style.lineBreakMode = platform::LineBreakMode::WordWrap;
  auto size = platform::TextLayout::boundingSize(text, style, box);
  double width = std::ceil(size.width), height = std::ceil(size.height);
  if (box.width > 0) width = std::min(width, box.width);
  if (box.height > 0) height = std::min(height, box.height);
  return {width, height};
}

}  // namespace kestroval::internal
