#pragma once
// The router's main stack with the people screens installed: "kestroval://scanner/" presents the real
// scanner, whose camera is a capture without cameras (codes are handed to it as the capture would).
#include <memory>
#include <string>

#include "app/routing/RouterFixture.h"
#include "people/PeopleInstaller.h"
#include "people/scanner/ScannerViewController.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Application.h"
#include "platform/media/Capture.h"
#include "platform/media/SystemSound.h"
#include "platform/social/MessageComposeViewController.h"
#include "support/ManualClockFixture.h"

namespace peopletest {

class ScannerFixture : public apptest::RouterFixture {
 protected:
  ScannerFixture() {
    platform::SystemSound::reset();
    kestroval::installPeople();
    kestroval::KTRouterSeams::shared().deviceHasCamera = [] { return true; };
    kestroval::ScannerViewController::setCaptureFactory([] { return platform::Capture::createWithCameras({}); });
  }
  ~ScannerFixture() override {
    kestroval::ScannerViewController::setCaptureFactory({});
    platform::MessageComposeViewController::setCanSendText(true);
    platform::SystemSound::reset();
  }

  // Opens the scanner by a link, from the guide's own menu or from anywhere else.
  std::shared_ptr<kestroval::ScannerViewController> openScanner(const std::string& query, bool fromGuideMenu) {
    std::string link = "kestroval://scanner/" + (query.empty() ? "" : "?" + query);
    if (fromGuideMenu) {
      kestroval::KTURLManager::GuideMenuLaunch menu;
      router().launchUrlString(link);
    } else {
      router().launchUrlString(link);
    }
    support::runMainLoopFor(1);
    return std::dynamic_pointer_cast<kestroval::ScannerViewController>(main->presentedViewController());
  }

  // A code read by the camera, and the second that the screen waits before acting on it.
  void scan(kestroval::ScannerViewController& scanner, const std::string& text) {
    scanner.captureResult(*scanner.capture(), platform::CaptureResult{text});
    support::runMainLoopFor(1.1);
  }

  bool scannerIsUp() const {
    return std::dynamic_pointer_cast<kestroval::ScannerViewController>(main->presentedViewController()) != nullptr;
  }
  static std::shared_ptr<platform::AlertView> alert() { return platform::AlertView::visibleAlertView(); }
  static const std::vector<std::string>& openedOutside() {
    return platform::Application::sharedApplication().openedURLs();
  }
};

}  // namespace peopletest
