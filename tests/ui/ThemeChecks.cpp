/*
 * Gives the theme tests a search for a colour among an image's pixels and a builder for one-entry
 * colour files.
 */
#include "ThemeChecks.h"

#include <cmath>

namespace uitest {

bool regionHasColour(const platform::Image& image, const platform::Rect& rect, const platform::Color& colour,
                     double tol) {
  double scale = image.scale();
  for (int y = int(rect.minY() * scale); y < int(rect.maxY() * scale); ++y) {
    for (int x = int(rect.minX() * scale); x < int(rect.maxX() * scale); ++x) {
      auto c = image.colorAtPixel(x, y);
      // One pixel must match in all four channels, alpha included, each strictly within tol. An
      // empty rectangle has no pixels and gives false.
      if (std::fabs(c.red() - colour.red()) < tol && std::fabs(c.green() - colour.green()) < tol &&
          std::fabs(c.blue() - colour.blue()) < tol && std::fabs(c.alpha() - colour.alpha()) < tol)
        return true;
    }
  }
  return false;
}

std::string colorsJSONWith(const std::string& key, const std::string& rawValue) {
  // A text value must bring its own quotes.
  return "{\"colors\": {\"" + key + "\": " + rawValue + "}}";
}

}  // namespace uitest
