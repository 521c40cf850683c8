// The reminder sheet of an event page's add-to-schedule footer in the application as the executable
// composes it: on a tablet it comes from the footer's button, and a link that opens another page while
// it is up takes it away, on a phone and on a tablet, without adding the event.
#include <gtest/gtest.h>

#include <cmath>

#include "data/GuideDataManager.h"
#include "details/event/EventViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/graphics/Image.h"
#include "platform/kit/ActionSheet.h"
#include "platform/kit/Button.h"
#include "platform/kit/PopoverController.h"
#include "platform/system/LocalNotification.h"
#include "schedule/AddToScheduleButtonView.h"
#include "support/KeptSnapshot.h"
#include "support/composed/ComposedApplication.h"
#include "support/composed/ShownScreen.h"

namespace {

using support::ComposedApplication;

// 12 May 2026, 12:00 UTC: the morning of the Harbour Tech Festival's first day; its sessions are ahead.
constexpr double kFestivalMorning = 1778587200;
constexpr int kEveningSocial = 101002;  // no seat limit, the first evening
constexpr int kNightOwls = 101003;      // no seat limit, after midnight

class ReminderSheetJourney : public ::testing::TestWithParam<ComposedApplication::Device> {
 protected:
  ComposedApplication app{GetParam()};

  // The evening social's page by a link, and its footer's add button pressed: the reminder sheet is up.
  std::shared_ptr<platform::ActionSheet> askForTheSocialsReminder() {
    app.clock().set(kFestivalMorning);
    EXPECT_TRUE(app.installDemoGuide("harbourfest"));
    app.launch();
    EXPECT_TRUE(app.skipIntroduction()) << app.textsForMessage();
    EXPECT_TRUE(app.tap("Harbour Tech Festival")) << app.textsForMessage();
    EXPECT_TRUE(app.waitForScreen(app.isTablet() ? "LeftMenuViewController" : "MenuViewController")) << app.textsForMessage();
    EXPECT_TRUE(app.openLink("kestroval://guide/101/event/?id=" + std::to_string(kEveningSocial)));
    EXPECT_TRUE(app.waitFor(platform::localizedString("EVENT_ADD"))) << app.textsForMessage();
    EXPECT_TRUE(app.tap(platform::localizedString("EVENT_ADD")));
    EXPECT_TRUE(app.waitFor(platform::localizedString("EVENT_MAKE_REMINDER_TITLE"))) << app.textsForMessage();
    return platform::ActionSheet::visibleActionSheet();
  }
};

// On a tablet the sheet is a popover that points at the footer's button, next to it, not in the middle
// of the screen over both panes.
TEST_P(ReminderSheetJourney, OnATabletTheSheetComesFromTheFootersButton) {
  if (!app.isTablet()) GTEST_SKIP() << "a phone's sheet slides up from the bottom edge";
  auto sheet = askForTheSocialsReminder();
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(sheet->isShownAsPopover());
  auto page = support::shownScreenIn<kestroval::EventViewController>(app.window());
  ASSERT_TRUE(page && page->addToScheduleButtonView());
  auto button = page->addToScheduleButtonView()->addToScheduleButton();
  ASSERT_TRUE(button);
  const platform::Rect buttonFrame = button->convertRectToView(button->bounds(), nullptr);
  const platform::Rect popover = sheet->popoverFrame();
  EXPECT_NE(sheet->popoverArrowDirection(), platform::PopoverArrowDirection::Unknown) << "an arrow points at the button";
  // Just above the button, over its width.
  EXPECT_LE(popover.maxY(), buttonFrame.minY());
  EXPECT_LT(buttonFrame.minY() - popover.maxY(), 40);
  EXPECT_LT(popover.minX(), buttonFrame.maxX());
  EXPECT_GT(popover.maxX(), buttonFrame.minX());
  if (auto picture = app.capture()) support::keepSnapshot(*picture, "reminder-sheet-tablet.png");
}

// A link from outside while the sheet is up opens the other page, and the sheet goes with the page it
// belonged to: the social is not added, and nothing of the sheet is left over the new page.
TEST_P(ReminderSheetJourney, ALinkOpenedWhileTheSheetIsUpTakesTheSheetAway) {
  auto sheet = askForTheSocialsReminder();
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(app.openLink("kestroval://guide/101/event/?id=" + std::to_string(kNightOwls)));
  app.passTime(1);
  auto page = support::shownScreenIn<kestroval::EventViewController>(app.window());
  ASSERT_TRUE(page && page->event());
  EXPECT_EQ(page->event()->id, kNightOwls);
  EXPECT_FALSE(sheet->isVisible());
  EXPECT_EQ(platform::ActionSheet::visibleActionSheet(), nullptr);
  EXPECT_FALSE(app.shows(platform::localizedString("EVENT_MAKE_REMINDER_TITLE"))) << app.textsForMessage();
  EXPECT_TRUE(platform::LocalNotificationScheduler::sharedScheduler().scheduledLocalNotifications().empty());
  const std::string device = app.isTablet() ? "tablet" : "phone";
  if (auto picture = app.capture()) support::keepSnapshot(*picture, "reminder-sheet-link-" + device + ".png");
  // The new page's own footer asks afresh.
  ASSERT_TRUE(app.tap(platform::localizedString("EVENT_ADD")));
  EXPECT_TRUE(app.waitFor(platform::localizedString("EVENT_MAKE_REMINDER_TITLE"))) << app.textsForMessage();
}

INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, ReminderSheetJourney,
                         ::testing::Values(ComposedApplication::Device::Phone, ComposedApplication::Device::Tablet),
                         [](const auto& info) {
                           return info.param == ComposedApplication::Device::Phone ? std::string("Phone") : std::string("Tablet");
                         });

}  // namespace
