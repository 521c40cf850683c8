#pragma once
// A fresh home with the manual clock, and guides that carry their own theme files.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/graphics/Image.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"

namespace uitest {

class ThemeFixture {
 public:
  ThemeFixture();
  ~ThemeFixture();
  // Writes Documents/<pid>/ with guide.db (and colors.json when given) and opens it as the current guide.
  void openGuide(const std::string& productId, int guideId, const std::optional<std::string>& colorsJSON);
  // A file in an installed guide's folder.
  void writeGuideFile(const std::string& productId, const std::string& name, const std::string& bytes);
  void closeGuide();
  support::ManualClockFixture& clock() { return clock_; }

 private:
  support::TempSandbox sandbox_;
  support::ManualClockFixture clock_;
};

// Whether any pixel of the image inside the rectangle (in points) is within tol of the colour.
bool regionHasColour(const platform::Image& image, const platform::Rect& rect, const platform::Color& colour,
                     double tol = 0.06);

// {"colors": {key: "value"}} with the value written as given (so tests can put non-text values in).
std::string colorsJSONWith(const std::string& key, const std::string& rawValue);

}  // namespace uitest
