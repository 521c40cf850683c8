// The schedule and the month calendar in the application as the executable composes it, with the demo
// service and the Harbour Tech Festival: the home's Schedule icon opens the festival's first day, a row's
// swipe button adds a session, a tapped row says that the event page is not in this build, and the
// calendar link shows the festival's month with its days marked and its upper part dragged away.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/KTAppInfo.h"
#include "app/screens/KTScreenShell.h"
#include "data/SQLManager.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/TimeZone.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/Touches.h"
#include "platform/kit/Window.h"
#include "schedule/ScheduleTableCell.h"
#include "schedule/ScheduleViewController.h"
#include "schedule/calendar/CalendarViewController.h"
#include "schedule/calendar/VeskEventsDataSource.h"
#include "schedule/calendar/VeskGridView.h"
#include "schedule/calendar/VeskMonthView.h"
#include "schedule/calendar/VeskTileView.h"
#include "schedule/calendar/VeskView.h"
#include "support/composed/ComposedApplication.h"

namespace {

// 12 May 2026, 19:00 UTC: noon of the Harbour Tech Festival's first day in Delta.
constexpr double kHarbourNoon = 1778612400;
constexpr int kHarbourGuideId = 101;

template <class Screen>
std::shared_ptr<Screen> shownScheduleScreen(support::ComposedApplication& app) {
  auto right = kestroval::KTScreenShell::shared().rightNavigationController;
  for (auto nav : {app.mainStack(), right ? right() : nullptr}) {
    if (!nav) continue;
    for (const auto& controller : nav->viewControllers())
      if (auto screen = std::dynamic_pointer_cast<Screen>(controller)) return screen;
  }
  return nullptr;
}

class ScheduleScreensJourney : public ::testing::Test {
 protected:
  ~ScheduleScreensJourney() override { platform::TimeZone::resetLocalTimeZone(); }
  void openHarbourfest(support::ComposedApplication& app) {
    platform::TimeZone::setLocalTimeZone(*platform::TimeZone::timeZoneWithName("America/Vancouver"));
    app.clock().set(kHarbourNoon);
    ASSERT_TRUE(app.installDemoGuide("harbourfest"));
    app.launch();
    ASSERT_TRUE(app.skipIntroduction()) << app.textsForMessage();
    ASSERT_TRUE(app.tap("Harbour Tech Festival")) << app.textsForMessage();
    ASSERT_TRUE(app.waitForScreen(app.isTablet() ? "LeftMenuViewController" : "MenuViewController"))
        << app.textsForMessage();
  }
};

TEST_F(ScheduleScreensJourney, TheScheduleOpensOnTodayAddsFromARowAndOpensTheEventPage) {
  support::ComposedApplication app;
  openHarbourfest(app);
  ASSERT_TRUE(app.tap("Schedule")) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen("ScheduleViewController")) << app.textsForMessage();
  EXPECT_TRUE(app.waitFor("Tue, May 12, 2026")) << app.textsForMessage();
  auto screen = shownScheduleScreen<kestroval::ScheduleViewController>(app);
  ASSERT_TRUE(screen);
  EXPECT_FALSE(screen->nowButtonContainer()->isHidden());

  // A timed session's row, swiped open, and its add button.
  std::optional<platform::IndexPath> path;
  for (const auto& visible : screen->tableView()->indexPathsForVisibleRows()) {
    auto e = screen->eventAtIndexPath(visible);
    if (e && !(e->schedulingType & (0x04 | 0x40)) && !e->doesRequireLogin()) {
      path = visible;
      break;
    }
  }
  ASSERT_TRUE(path);
  const int eventId = screen->eventAtIndexPath(*path)->id;
  auto cell = std::dynamic_pointer_cast<kestroval::ScheduleTableCell>(screen->tableView()->cellForRowAtIndexPath(*path));
  ASSERT_TRUE(cell);
  const auto rowCentre = cell->convertPointToView({cell->bounds().size.width / 2, cell->bounds().size.height / 2},
                                                  app.window().get());
  platform::Touches::drag(*app.window(), {280, rowCentre.y}, {60, rowCentre.y});
  app.settle();
  ASSERT_TRUE(app.tapPoint(287, rowCentre.y));
  ASSERT_TRUE(app.tap(platform::localizedString("EVENT_REMINDER_NONE"))) << app.textsForMessage();
  app.settle();
  EXPECT_TRUE(kestroval::SQLManager::sharedSQLManager().getMyScheduleItemForEventID(eventId));
  auto row = screen->indexPathForEventId(eventId);
  ASSERT_TRUE(row);
  auto added = std::dynamic_pointer_cast<kestroval::ScheduleTableCell>(screen->tableView()->cellForRowAtIndexPath(*row));
  ASSERT_TRUE(added);
  EXPECT_FALSE(added->alertCheckBoxImage()->isHidden());

  // The tapped row opens the event's page, which shows the session added.
  const std::string title = screen->eventAtIndexPath(*row)->title();
  ASSERT_TRUE(app.tap(title)) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen("EventViewController")) << app.textsForMessage();
  EXPECT_TRUE(app.waitFor(platform::localizedString("EVENT_REMOVE"))) << app.textsForMessage();
}

TEST_F(ScheduleScreensJourney, TheCalendarMarksTheFestivalDaysAndItsBarPushesTheMonthAway) {
  for (auto device : {support::ComposedApplication::Device::Phone, support::ComposedApplication::Device::Tablet}) {
    support::ComposedApplication app(device);
    openHarbourfest(app);
    ASSERT_TRUE(app.openLink("kestroval://guide/" + std::to_string(kHarbourGuideId) + "/calendar/"));
    ASSERT_TRUE(app.waitForScreen("CalendarViewController")) << app.textsForMessage();
    EXPECT_TRUE(app.waitFor("May 2026")) << app.textsForMessage();
    auto calendar = shownScheduleScreen<kestroval::CalendarViewController>(app);
    ASSERT_TRUE(calendar);
    if (app.isTablet()) {
      // In the right pane, beside the left menu.
      auto origin = calendar->view()->convertPointToView({0, 0}, app.window().get());
      EXPECT_GE(origin.x, 300);
    }
    auto view = calendar->calendarView();
    auto month = view->gridView()->frontMonthView();
    std::vector<unsigned> marked;
    for (unsigned k = 0; k < month->numWeeks() * 7; ++k) {
      const auto& tile = month->tiles()[k];
      if (tile->isMarked() && !tile->belongsToAdjacentMonth()) marked.push_back(tile->date()->day());
    }
    EXPECT_EQ(marked, (std::vector<unsigned>{12, 13, 14}));
    // Today, the festival's first day, is selected and listed.
    ASSERT_FALSE(calendar->dataSource()->dayEvents().empty());
    EXPECT_TRUE(app.waitFor(calendar->dataSource()->dayEvents()[0][0]->title())) << app.textsForMessage();

    const auto bar = view->dragView()->convertPointToView({view->bounds().size.width / 2, 13}, app.window().get());
    platform::Touches::drag(*app.window(), bar, {bar.x, bar.y - 200});
    app.passTime(2);
    EXPECT_EQ(view->upperOffset(), view->minUpperOffset());

    // With the month pushed away, the drawer's "Today" brings it back with today selected, so the
    // person sees which day the list shows.
    auto item = calendar->navigationItem()->rightBarButtonItem();
    if (item && item->customView()) {
      platform::Touches::tap(*item->customView());
      app.settle();
      ASSERT_TRUE(app.tap(platform::localizedString("TODAY"))) << app.textsForMessage();
    } else {
      calendar->showAndSelectToday();
    }
    app.passTime(2);
    EXPECT_EQ(view->upperOffset(), 0);
    ASSERT_TRUE(view->selectedDate());
    EXPECT_EQ(view->selectedDate()->day(), 12u);
    EXPECT_TRUE(app.shows("May 2026")) << app.textsForMessage();
  }
}

}  // namespace
