/*
 * Surrounds each catalog test with a known state and removes it afterwards. SetUp builds on the
 * service fixture: it loads the guides into the fake service, resets the shared application and
 * the recorded animations, then shows a window and installs the library. TearDown lets go of the
 * window first and ends with the base class. The helpers wait on the main run loop and read back
 * the alerts and analytics events that a test caused.
 */
#pragma once
// The catalog's tests: the fake service offering the demo guides (a private one and one that needs a
// newer application among them), a phone window, the guide library wired as the application wires it,
// and analytics recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

#include "data/DataController.h"
#include "app/InfoListFixture.h"
#include "demo-guides/DemoGuides.h"
#include "fake-service/FakeGuideRoutes.h"
#include "library/GuideLibraryInstaller.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Application.h"
#include "platform/kit/Screen.h"
#include "platform/kit/View.h"
#include "platform/kit/Window.h"
#include "platform/system/AnalyticsTracker.h"
#include "service/ServiceFixture.h"

// A derived fixture with its own SetUp or TearDown has to call these, as they in turn call those
// of ServiceFixture.
class CatalogFixture : public ServiceFixture {
 protected:
  // Written once per process: the demo guides are the same bytes on every run.
  static const std::filesystem::path& demoFolder() {
    // The process number in the folder's name keeps test programs that run side by side from
    // writing into each other's files.
    static const std::filesystem::path folder = [] {
      auto path = std::filesystem::temp_directory_path() / ("kestroval-catalog-demo-" + std::to_string(::getpid()));
      demoguides::writeDemoGuides(path);
      return path;
    }();
    return folder;
  }

  void SetUp() override {
    ServiceFixture::SetUp();
    // On failure SetUp stops here and the test body is skipped, but TearDown still runs; resetting
    // a window that was never made does no harm.
    ASSERT_TRUE(fakeservice::addCatalogFromFolder(fake, demoFolder().string()));
    platform::Screen::usePhone();
    platform::Application::sharedApplication().resetForTesting();
    platform::View::clearRecordedAnimations();
    window = platform::Window::create();
    window->makeKeyAndVisible();
    kestroval::installGuideLibrary();
  }
  void TearDown() override {
    window.reset();
    platform::Screen::usePhone();
    platform::Application::sharedApplication().resetForTesting();
    ServiceFixture::TearDown();
  }

  // The wait is limited, so a caller should check the result instead of assuming that the
  // condition came true.
  bool waitFor(const std::function<bool()>& condition) {
    return platform::RunLoop::main().runUntil(condition, 15);
  }

  std::vector<std::string> alertTitles() const {
    std::vector<std::string> titles;
    for (const auto& view : platform::Application::sharedApplication().visibleAlerts()) {
      // Visible views of another kind are left out, so the list can be shorter than the
      // application's own.
      if (auto alert = std::dynamic_pointer_cast<platform::AlertView>(view)) titles.push_back(alert->title());
    }
    return titles;
  }
  std::shared_ptr<platform::AlertView> lastAlert() const {
    auto& alerts = platform::Application::sharedApplication().visibleAlerts();
    // Null means either that nothing is shown or that the topmost view is not an AlertView.
    return alerts.empty() ? nullptr : std::dynamic_pointer_cast<platform::AlertView>(alerts.back());
  }

  // Copies the events in the order they were tracked, so a test can check their count as well as
  // their sequence.
  std::vector<platform::TrackedEvent> eventsNamed(const std::string& name) const {
    std::vector<platform::TrackedEvent> found;
    for (const auto& event : platform::AnalyticsTracker::sharedTracker().trackedEvents()) {
      if (event.name == name) found.push_back(event);
    }
    return found;
  }

  support::InfoListFixture info;
  std::shared_ptr<platform::Window> window;
};
