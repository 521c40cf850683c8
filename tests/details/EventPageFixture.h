/*
 * Sets up what an event page needs around it and gives tests the steps they share. The constructor
 * wires the process-wide managers to this fixture's main stack and menu drawer and adds an account
 * to the fake service; the destructor lets syncing end and stops its timers. A test adds its rows,
 * opens the guide, calls open for an event, and settles the page if it depends on the loaded
 * description. The rows can then be read as a list of names.
 */
#pragma once
// The details fixture with the schedule installed, a drawer that keeps the page's menu rows, an account
// that can sign in, and helpers to open an event's page on the main stack and find its rows.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DetailsFixture.h"
#include "app/KTAppManager.h"
#include "app/screens/ScreenStackFixture.h"
#include "app/screens/KTScreenShell.h"
#include "details/cells/DetailsDateTimeCell.h"
#include "details/cells/DetailsHeaderCell.h"
#include "details/cells/DetailsObjectLinkCell.h"
#include "details/description/DetailsDescriptionWebView.h"
#include "details/event/EventViewController.h"
#include "details/ratings/DetailsRatingCell.h"
#include "fake-service/FakeEventConnections.h"
#include "fake-service/FakeUserRoutes.h"
#include "people/attendees/ConnectionAttendeesCell.h"
#include "platform/graphics/Image.h"
#include "platform/kit/NavigationController.h"
#include "schedule/ScheduleInstaller.h"
#include "service/KTUserDataSync.h"
#include "service/KTUserSessionManager.h"
#include "support/SignedInUser.h"
#include "ui/KTObjectLink.h"

namespace detailstest {

class EventPageFixture : public DetailsFixture {
 protected:
  EventPageFixture() {
    kestroval::installSchedule();
    kestroval::KTAppManager::sharedManager().setNavigationController(main);
    // The lambda gets its own reference to the drawer. Naming the member inside it would capture
    // the fixture, and the shared shell can outlive that.
    auto d = menuDrawer;
    kestroval::KTScreenShell::shared().contextDrawer = [d] { return d; };
    fakeservice::addAccount(fake, "ann@example.com", "secret-1",
                            {{"user_id", "u1"}, {"firstName", "Ann"}, {"lastName", "Lee"}, {"gender", "female"}});
  }
  // The sync singletons outlive the test, so a sync or timer left running could reach into the
  // next one. This runs before the base destructor, while the fake service still exists.
  ~EventPageFixture() override {
    waitForSync();
    kestroval::KTUserDataSync::shared().cancelSyncTimer();
    kestroval::KTUserDataSync::shared().cancelUserTimers();
  }

  // A picture file in the guide's folder.
  void picture(const std::string& name, double width = 320, double height = 180) {
    // Lets a test make pictures before the guide's folder has been written.
    std::filesystem::create_directories(builder.folder());
    auto image = platform::Image::imageWithColor(platform::Color(0.2, 0.4, 0.6, 1), {width, height});
    ASSERT_TRUE(image->writePNG(builder.folder() / name));
  }

  // The id is handed over before the push, so the page knows its event when its view loads. The
  // push is not animated and layout is forced, which lets tests read frames at once.
  std::shared_ptr<kestroval::EventViewController> open(int eventId) {
    auto screen = kestroval::EventViewController::create();
    screen->setupWithParameters({{"id", std::to_string(eventId)}});
    main->pushViewControllerAnimated(screen, false);
    screen->view()->layoutIfNeeded();
    return screen;
  }

  // Waits for the description to load and the table to take its rows.
  static void settle(const std::shared_ptr<kestroval::EventViewController>& screen) {
    // A page without a description view counts as loaded. The wait gives up after 5 seconds and
    // its result is not checked, so a test that needs the loaded text must assert on it.
    support::runMainLoopUntil([&] { return !screen->descriptionWebView() || !screen->descriptionWebView()->isLoading(); }, 5);
    support::pumpMainLoop();
  }

  // The rows by kind, in order.
  static std::vector<std::string> rowKinds(const kestroval::EventViewController& screen) {
    std::vector<std::string> kinds;
    // Rows are told apart by identity with the page's own cells, not by type. The rating row gets
    // one of two names by its display mode, the links cell is compared through its view, and a row
    // that matches nothing is named "spacer".
    for (const auto& row : screen.uiviewArray()) {
      if (row == screen.detailHeaderCell()) kinds.push_back("header");
      else if (row == screen.eventDateTimeCell()) kinds.push_back("time");
      else if (row == screen.detailsRatingCell()) kinds.push_back(screen.detailsRatingCell()->displayMode() == 0 ? "rating/notes" : "rating/location");
      else if (row == screen.locationButtonView()) kinds.push_back("location");
      else if (row == screen.connectionAttendeesCell()) kinds.push_back("connections");
      else if (row == screen.descriptionWebView()) kinds.push_back("description");
      else if (screen.eventLinksCell() && row == screen.eventLinksCell()->view()) kinds.push_back("links");
      else kinds.push_back("spacer");
    }
    return kinds;
  }

  static void signIn() { support::signInAndSettle("ann@example.com", "secret-1"); }
  static void waitForSync() { support::waitForUserDataSync(); }

  static platform::Value user(const std::string& id, const std::string& first) {
    return {{"user_id", id}, {"firstName", first}, {"lastName", "Doe"}, {"gender", "male"}};
  }

  std::shared_ptr<apptest::MenuRecordingDrawer> menuDrawer = std::make_shared<apptest::MenuRecordingDrawer>();
};

}  // namespace detailstest
