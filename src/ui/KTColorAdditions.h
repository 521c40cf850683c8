#pragma once
// Colour operations of the theme: hex texts from theme files and guide data, the hex form written into
// article pages, comparison, and the grey value that tells light colours from dark ones.
#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/Color.h"

namespace kestroval {

// #RGB, #ARGB, #RRGGBB or #AARRGGBB (alpha first, every "#" removed, any case). A text of another length
// or with a digit that is not hexadecimal gives none and logs "Invalid color value"; it never throws.
std::optional<platform::Color> colorWithHexString(std::string_view text);
// One component from the hex digits at start (one digit is read written twice), divided by 255. Digits
// that are not hexadecimal, or a range outside the text, read as 0.
float colorComponentFromStartLength(std::string_view text, size_t start, size_t length);
// Six lower-case hex digits of red, green and blue (each × 255, truncated); none for no colour.
std::optional<std::string> hexValuesFromUIColor(const std::optional<platform::Color>& color);
// Components compared as RGB (a grey is its white in all three).
bool isEqualToColor(const platform::Color& color, const platform::Color& other);
// The grey of the same lightness: 0.299 red + 0.587 green + 0.114 blue, the same alpha.
platform::Color grayscaleColor(const platform::Color& color);
// The grey value is at least 0.5.
bool isLightish(const platform::Color& color);

}  // namespace kestroval
