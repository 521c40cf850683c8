#include "platform/foundation/HexColor.h"

#include <string>

#include "platform/foundation/Text.h"

namespace platform {

std::optional<double> colorComponentFrom(std::string_view text, size_t start, size_t length) {
  if ((length != 1 && length != 2) || start > text.size() || text.size() - start < length) return std::nullopt;
  int high = hexDigitValue(text[start]);
  int low = length == 2 ? hexDigitValue(text[start + 1]) : high;
  if (high < 0 || low < 0) return std::nullopt;
  return (high * 16 + low) / 255.0;
}

std::optional<HexColor> colorWithHexString(std::string_view text) {
  std::string digits;
  digits.reserve(text.size());
  for (char c : text) {
    if (c != '#') digits.push_back(c);
  }
  size_t width = 0;
  bool hasAlpha = false;
  switch (digits.size()) {
    case 3: width = 1; break;
    case 4: width = 1; hasAlpha = true; break;
    case 6: width = 2; break;
    case 8: width = 2; hasAlpha = true; break;
    default: return std::nullopt;
  }
  double parts[4] = {1.0, 0.0, 0.0, 0.0};
  size_t first = hasAlpha ? 0 : 1;
  for (size_t i = first, pos = 0; i < 4; ++i, pos += width) {
    auto component = colorComponentFrom(digits, pos, width);
    if (!component) return std::nullopt;
    parts[i] = *component;
  }
  return HexColor{parts[1], parts[2], parts[3], parts[0]};
}

}  // namespace platform
