#include "ui/KTColorAdditions.h"

#include "platform/foundation/HexColor.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringFormat.h"

namespace kestroval {

std::optional<platform::Color> colorWithHexString(std::string_view text) {
  auto parsed = platform::colorWithHexString(text);
  if (!parsed) {
    KT_LOG("Invalid color value: Color value " + std::string(text) +
           " is invalid.  It should be a hex value of the form #RBG, #ARGB, #RRGGBB, or #AARRGGBB");
    return std::nullopt;
  }
  return platform::Color(parsed->red, parsed->green, parsed->blue, parsed->alpha);
}

float colorComponentFromStartLength(std::string_view text, size_t start, size_t length) {
  return static_cast<float>(platform::colorComponentFrom(text, start, length).value_or(0.0));
}

std::optional<std::string> hexValuesFromUIColor(const std::optional<platform::Color>& color) {
  if (!color) return std::nullopt;
  if (*color == platform::Color::whiteColor()) return std::string("ffffff");
  auto byte = [](double component) { return static_cast<int>(component * 255); };
  return platform::stringWithFormat("%02x%02x%02x", byte(color->red()) & 0xff, byte(color->green()) & 0xff,
                                    byte(color->blue()) & 0xff);
}

bool isEqualToColor(const platform::Color& color, const platform::Color& other) {
  return color.red() == other.red() && color.green() == other.green() && color.blue() == other.blue() &&
         color.alpha() == other.alpha() && color.patternImage() == other.patternImage();
}

platform::Color grayscaleColor(const platform::Color& color) {
  if (color.isPattern()) return color;
  double white = 0.299 * color.red() + 0.587 * color.green() + 0.114 * color.blue();
  return platform::Color::colorWithWhite(white, color.alpha());
}

// The weights sum to 1, so a mid grey must come out lightish despite rounding in the weighted sum.
bool isLightish(const platform::Color& color) { return grayscaleColor(color).red() >= 0.5 - 1e-9; }

}  // namespace kestroval
