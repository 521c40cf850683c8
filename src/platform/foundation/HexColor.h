#pragma once
// Colours written as hex text in guide data, options and theme files: #RGB, #ARGB, #RRGGBB or #AARRGGBB,
// alpha first when present, any number of "#" anywhere, any letter case.
#include <optional>
#include <string_view>

namespace platform {

// Components from 0.0 to 1.0. The graphics colour type is built from this one.
struct HexColor {
  double red = 0.0;
  double green = 0.0;
  double blue = 0.0;
  double alpha = 1.0;

  bool operator==(const HexColor&) const = default;
};

// One component, 0.0 to 1.0, from the hex digits of `text` at `start`: two digits as they are, one digit
// written twice (A reads as AA). None when the digits are not hexadecimal, the length is not 1 or 2, or
// the range falls outside the text.
std::optional<double> colorComponentFrom(std::string_view text, size_t start, size_t length);

// The colour of a hex text, or none when its length (after removing "#") is not 3, 4, 6 or 8 or a digit is
// not hexadecimal. Text comes from guide files, so bad input must never throw.
std::optional<HexColor> colorWithHexString(std::string_view text);

}  // namespace platform
