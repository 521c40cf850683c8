#include "ui/KTControlAdditions.h"

#include "ui/internal/KTTextMeasure.h"

namespace kestroval {

void sizeToFitWithTitleWithHorizontalPaddingAlignment(platform::Button& button, const std::string& title,
                                                      double padding, int alignment) {
  auto frame = button.frame();
  platform::Font font = button.titleLabel() ? button.titleLabel()->font() : platform::Font::systemFontOfSize(15);
  double textWidth = internal::measureInBox(title, font, {1e6, frame.size.height}).width;
  double newWidth = textWidth + 2 * padding;
  if (alignment == 2) {
    frame.origin.x += (frame.size.width - newWidth) / 2;
  } else if (alignment == 1) {
    frame.origin.x += frame.size.width - newWidth;
  }
  frame.size.width = newWidth;
  button.setFrame(frame);
}

platform::Font dynamicallySizedByLabelTextWithFontNameMaxFontSizeMinFontSize(const platform::Label& label,
                                                                              const std::string& text,
                                                                              const std::string& fontName,
                                                                              int maxFontSize, int minFontSize) {
  if (minFontSize >= maxFontSize) return platform::Font::fontWithName(fontName, maxFontSize);
  double labelWidth = label.frame().size.width, labelHeight = label.frame().size.height;
  int size = maxFontSize;
  for (; size > minFontSize + 1; --size) {
    auto font = platform::Font::fontWithName(fontName, size);
    if (internal::measureInBox(text, font, {labelWidth, 800}).height <= labelHeight) break;
  }
  return platform::Font::fontWithName(fontName, size);
}

}  // namespace kestroval
