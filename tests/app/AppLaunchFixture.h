#pragma once
// A phone (or a tablet) with a fresh home, the manual clock and the fake service, on which the
// application is started as the system starts it: through its delegate. Links that the application
// launches are recorded in place of the link router.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../service/ServiceFixture.h"
#include "app/KTAppManager.h"
#include "app/KestrovalAppDelegate.h"
#include "data/SQLManager.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Sandbox.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Application.h"
#include "platform/kit/Screen.h"
#include "platform/kit/View.h"
#include "platform/kit/Window.h"
#include "ui/KTAppShell.h"

struct LaunchedLink {
  std::string url;
  bool animated = false;
  std::shared_ptr<platform::NavigationController> nav;
};

class AppLaunchFixture : public ServiceFixture {
 protected:
  void SetUp() override {
    ServiceFixture::SetUp();
    useScreen(platform::UserInterfaceIdiom::Phone);
    recordLinks();
  }
  void TearDown() override {
    platform::Application::sharedApplication().resetForTesting();
    platform::View::clearRecordedAnimations();
    platform::Screen::usePhone();
    ServiceFixture::TearDown();
  }

  // A tablet from here on (before the launch).
  void useTablet() { useScreen(platform::UserInterfaceIdiom::Pad); }

  platform::Application& app() { return platform::Application::sharedApplication(); }
  kestroval::KTAppManager& manager() { return kestroval::KTAppManager::sharedManager(); }

  // Stands in for the link router, which the wiring leaves alone once it is there.
  void recordLinks() {
    kestroval::KTAppShell::shared().launchUrl = [this](const std::string& url, bool animated,
                                                       std::shared_ptr<platform::NavigationController> nav, bool,
                                                       const void*) { links.push_back({url, animated, nav}); };
  }

  void launch(const platform::LaunchOptions& options = {}) {
    ASSERT_TRUE(delegate.applicationDidFinishLaunchingWithOptions(app(), options));
  }

  // The alerts on screen, oldest first.
  std::vector<std::shared_ptr<platform::AlertView>> alerts() {
    std::vector<std::shared_ptr<platform::AlertView>> shown;
    for (const auto& view : app().visibleAlerts()) {
      if (auto alert = std::dynamic_pointer_cast<platform::AlertView>(view)) shown.push_back(alert);
    }
    return shown;
  }

  std::vector<std::string> alertTitles() {
    std::vector<std::string> titles;
    for (const auto& alert : alerts()) titles.push_back(alert->title());
    return titles;
  }

  // A build of the shipped resources whose Info.plist carries this product identifier and these
  // "KTFeatures" entries (dictionary entries as plist text); returns its resources folder.
  std::filesystem::path useBuild(const std::string& productId, const std::string& features) {
    auto resources = platform::Sandbox::home() / ("build" + std::to_string(++builds));
    std::filesystem::create_directories(resources);
    for (const auto& entry : std::filesystem::directory_iterator(platform::Sandbox::resources())) {
      if (entry.path().filename() == "Info.plist") continue;
      std::filesystem::copy(entry.path(), resources / entry.path().filename(), std::filesystem::copy_options::recursive);
    }
    auto& files = platform::FileManager::defaultManager();
    std::string plist = files.contentsAtPath(platform::Sandbox::resources() / "Info.plist").value_or("");
    replaceOnce(plist, "<key>KTProductIdentifier</key>\n\t<string></string>",
                "<key>KTProductIdentifier</key><string>" + productId + "</string>");
    replaceOnce(plist, "<key>KTFeatures</key>\n\t<dict/>", "<key>KTFeatures</key><dict>" + features + "</dict>");
    EXPECT_TRUE(files.writeToFileAtomically(resources / "Info.plist", plist));
    platform::Sandbox::setResources(resources);
    return resources;
  }

  static bool appDatabaseExists() {
    return platform::FileManager::defaultManager().fileExistsAtPath(kestroval::SQLManager::sharedSQLManager().appSQLPath());
  }

  kestroval::KestrovalAppDelegate delegate;
  std::vector<LaunchedLink> links;

 private:
  static void replaceOnce(std::string& text, const std::string& from, const std::string& to) {
    auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  }
  int builds = 0;
  void useScreen(platform::UserInterfaceIdiom idiom) {
    if (idiom == platform::UserInterfaceIdiom::Pad) {
      platform::Screen::useTablet();
    } else {
      platform::Screen::usePhone();
    }
    platform::Application::sharedApplication().resetForTesting();
    platform::View::clearRecordedAnimations();
  }
};
