#include "ThemeFixture.h"

#include <cmath>
#include <fstream>

#include "data/GuideDataManager.h"
#include "platform/foundation/Sandbox.h"
#include "platform/kit/View.h"
#include "support/InstalledGuide.h"
#include "ui/KTThemeManager.h"

namespace uitest {

ThemeFixture::ThemeFixture() { kestroval::KTThemeManager::resetForTesting(); }

ThemeFixture::~ThemeFixture() {
  kestroval::GuideDataManager::sharedGuideDataManager().unloadGuide();
  kestroval::KTThemeManager::resetForTesting();
  platform::View::clearRecordedAnimations();
}

void ThemeFixture::writeGuideFile(const std::string& productId, const std::string& name, const std::string& bytes) {
  auto folder = platform::Sandbox::documents() / productId;
  std::filesystem::create_directories(folder);
  std::ofstream(folder / name, std::ios::binary) << bytes;
}

void ThemeFixture::openGuide(const std::string& productId, int guideId, const std::optional<std::string>& colors) {
  support::installedGuide(productId, guideId, "Guide " + productId).write();
  if (colors) writeGuideFile(productId, "colors.json", *colors);
  kestroval::GuideDataManager::sharedGuideDataManager().loadGuide(productId, guideId);
}

void ThemeFixture::closeGuide() { kestroval::GuideDataManager::sharedGuideDataManager().unloadGuide(); }

bool regionHasColour(const platform::Image& image, const platform::Rect& rect, const platform::Color& colour,
                     double tol) {
  double scale = image.scale();
  for (int y = int(rect.minY() * scale); y < int(rect.maxY() * scale); ++y) {
    for (int x = int(rect.minX() * scale); x < int(rect.maxX() * scale); ++x) {
      auto c = image.colorAtPixel(x, y);
      if (std::fabs(c.red() - colour.red()) < tol && std::fabs(c.green() - colour.green()) < tol &&
          std::fabs(c.blue() - colour.blue()) < tol && std::fabs(c.alpha() - colour.alpha()) < tol)
        return true;
    }
  }
  return false;
}

std::string colorsJSONWith(const std::string& key, const std::string& rawValue) {
  return "{\"colors\": {\"" + key + "\": " + rawValue + "}}";
}

}  // namespace uitest
