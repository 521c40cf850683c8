#pragma once
// The main stack of ScreenStackFixture with a build whose web hosts are "www.kestroval.example" and
// "m.kestroval.example" and whose own link scheme is "kvtest", and a registry of test screens under the
// class names the route table gives.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/routing/KTRouterSeams.h"
#include "app/routing/KTScreenRegistry.h"
#include "app/routing/KTURLManager.h"
#include "platform/foundation/Sandbox.h"
#include "app/screens/ScreenStackFixture.h"

namespace apptest {

class RouterFixture : public ScreenStackFixture {
 protected:
  RouterFixture() {
    useBuildSettings("<key>KTMobileSiteHost</key><string>m.kestroval.example</string>");
    auto& registry = kestroval::KTScreenRegistry::sharedRegistry();
    for (const char* name : {"ScheduleViewController", "EventViewController", "WebViewController",
                             "TutorialViewController", "KTMapsViewController"})
      registry.registerScreen(name, [name] { return std::make_shared<TestScreen>(name); });
    registry.registerScreen("ScannerViewController", [] { return std::make_shared<TestScreen>("ScannerViewController", true); });
  }
  ~RouterFixture() override {
    kestroval::KTRouterSeams::shared() = {};
    platform::Sandbox::setResources(shipped_);
  }

  // The shipped resources with an Info.plist of the test build; `extra` holds more dictionary entries.
  void useBuildSettings(const std::string& extra) {
    auto folder = sandbox.home() / ("resources" + std::to_string(++bundles_));
    std::filesystem::create_directories(folder);
    for (const auto& entry : std::filesystem::directory_iterator(shipped_))
      if (entry.path().filename() != "Info.plist") std::filesystem::create_symlink(entry.path(), folder / entry.path().filename());
    std::ofstream(folder / "Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        << "<key>KTAppShareName</key><string>Kestroval</string>"
        << "<key>KTSiteHost</key><string>www.kestroval.example</string>"
        << "<key>CFBundleURLTypes</key><array><dict><key>CFBundleURLSchemes</key><array><string>kvtest</string>"
        << "</array></dict></array>" << extra << "</dict></plist>";
    platform::Sandbox::setResources(folder);
  }

  static kestroval::KTURLManager& router() { return kestroval::KTURLManager::sharedManager(); }

  std::shared_ptr<TestScreen> topScreen() const { return std::dynamic_pointer_cast<TestScreen>(main->topViewController()); }

 private:
  std::filesystem::path shipped_ = platform::Sandbox::resources();
  int bundles_ = 0;
};

}  // namespace apptest
