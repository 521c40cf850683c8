#include "ui/KTStringAdditions.h"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/graphics/TextLayout.h"

namespace kestroval {

namespace {

platform::Size roundedUp(platform::Size size) { return {std::ceil(size.width), std::ceil(size.height)}; }

// Byte offsets where the user-perceived characters of UTF-8 text end, in order.
std::vector<size_t> characterEnds(const std::string& text) {
  std::vector<size_t> ends;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UText, decltype(&utext_close)> utext(
      utext_openUTF8(nullptr, text.data(), int64_t(text.size()), &status), &utext_close);
  std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> it(ubrk_open(UBRK_CHARACTER, nullptr, nullptr, 0, &status),
                                                            &ubrk_close);
  if (U_SUCCESS(status)) ubrk_setUText(it.get(), utext.get(), &status);
  if (U_FAILURE(status)) return {text.size()};
  for (int32_t end = ubrk_following(it.get(), 0); end != UBRK_DONE; end = ubrk_next(it.get())) {
    ends.push_back(size_t(end));
  }
  return ends;
}

}  // namespace

platform::Size ktSizeWithFont(const std::string& text, const platform::Font& font) {
  return roundedUp(platform::TextLayout::sizeOfLine(text, font));
}

platform::Size ktSizeWithFontConstrainedToSize(const std::string& text, const platform::Font& font,
                                               platform::Size box) {
  return ktSizeWithFontConstrainedToSizeWithOptions(
      text, font, box, KTStringDrawingUsesLineFragmentOrigin | KTStringDrawingUsesFontLeading);
}

platform::Size ktSizeWithFontConstrainedToSizeWithOptions(const std::string& text, const platform::Font& font,
                                                          platform::Size box, int options) {
  if (!(options & KTStringDrawingUsesLineFragmentOrigin)) return ktSizeWithFont(text, font);
  platform::TextStyle style;
  style.font = font;
  style.lineBreakMode = platform::LineBreakMode::WordWrap;
  return roundedUp(platform::TextLayout::boundingSize(text, style, box));
}

std::optional<std::string> stringReducedToWidthWithFont(const std::string& text, double width,
                                                        const platform::Font& font) {
  if (ktSizeWithFont(text, font).width <= width) return text;
  std::optional<std::string> fitting;
  for (size_t end : characterEnds(text)) {
    std::string prefix = text.substr(0, end);
    if (ktSizeWithFont(prefix, font).width > width) break;
    fitting = std::move(prefix);
  }
  return fitting;
}

}  // namespace kestroval
