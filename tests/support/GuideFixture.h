#pragma once
// A built guide, installed in the home and opened as the current guide; closed again at the end. Make it
// after the home (a TempSandbox or a ScreenFixture) and use it as a member or a local.
//
//   support::GuideFixture guide;
//   guide.openGuide("expo", 7, R"({"colors": {...}})");
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "data/GuideDataManager.h"
#include "platform/foundation/Sandbox.h"
#include "support/InstalledGuide.h"

namespace support {

class GuideFixture {
 public:
  GuideFixture() = default;
  ~GuideFixture() { closeGuide(); }
  GuideFixture(const GuideFixture&) = delete;
  GuideFixture& operator=(const GuideFixture&) = delete;

  // Writes Documents/<pid>/ with guide.db and summary.xml (and colors.json when given) and opens it.
  void openGuide(const std::string& productId, int guideId, const std::optional<std::string>& colorsJSON = std::nullopt) {
    installedGuide(productId, guideId, "Guide " + productId).write();
    if (colorsJSON) writeGuideFile(productId, "colors.json", *colorsJSON);
    openInstalledGuide(productId, guideId);
  }
  // Opens a guide already written (by a GuideBuilder from installedGuide, say).
  void openInstalledGuide(const std::string& productId, int guideId) {
    kestroval::GuideDataManager::sharedGuideDataManager().loadGuide(productId, guideId);
  }
  // A file in an installed guide's folder.
  void writeGuideFile(const std::string& productId, const std::string& name, const std::string& bytes) {
    auto folder = platform::Sandbox::documents() / productId;
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << bytes;
  }
  void closeGuide() { kestroval::GuideDataManager::sharedGuideDataManager().unloadGuide(); }
};

}  // namespace support
