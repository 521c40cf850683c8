#pragma once
// What the theme tests look for in pictures, and colour files written as the tests need them.
#include <string>

#include "platform/graphics/Image.h"

namespace uitest {

// Whether any pixel of the image inside the rectangle (in points) is within tol of the colour.
bool regionHasColour(const platform::Image& image, const platform::Rect& rect, const platform::Color& colour,
                     double tol = 0.06);

// {"colors": {key: "value"}} with the value written as given (so tests can put non-text values in).
std::string colorsJSONWith(const std::string& key, const std::string& rawValue);

}  // namespace uitest
