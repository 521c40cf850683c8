// A person who kept a note and a session launches while another program holds app.db for the whole run:
// every screen where their own data would be says that it cannot be shown while another program uses its
// file, never that there is none, and every add or save at the tap says it was not kept.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HarbourGuide.h"
#include "StoredNote.h"
#include "data/AppDatabaseHold.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/graphics/Image.h"
#include "platform/kit/AlertView.h"
#include "platform/system/LocalNotification.h"
#include "support/ForeignSQLiteLock.h"
#include "support/KeptSnapshot.h"
#include "support/composed/ComposedApplication.h"

namespace {

using support::ComposedApplication;
using Device = ComposedApplication::Device;

// 12 May 2026, 12:00 UTC: the morning of the Harbour Tech Festival's first day.
constexpr double kHeldFestivalMorning = 1778587200;
constexpr int kHeldEveningSocial = 101 * 1000 + 2;  // no seat limit: added without signing in

std::string heldDeviceName(Device device) { return device == Device::Tablet ? "Tablet" : "Phone"; }

size_t heldReminderCount() {
  return platform::LocalNotificationScheduler::sharedScheduler().scheduledLocalNotifications().size();
}

// A screen of the person's own data, opened by its link: the words it shows while its file is held, and
// the words it would show for none.
struct HeldScreen {
  const char* name;
  const char* link;
  const char* screen;
  const char* heldKey;
  std::vector<const char*> noneKeys;
};

const std::vector<HeldScreen>& heldScreens() {
  static const std::vector<HeldScreen> screens = {
      {"Notes", "kestroval://guide/101/notes/", "NoteListViewController", "HELD_NOTES_MSG",
       {"EMPTY_NOTE_MESSAGE", "CREATE_NOTE"}},
      {"MySchedule", "kestroval://guide/101/schedule/?filterMode=has_alert", "ScheduleViewController",
       "HELD_SCHEDULE_MSG", {"SCHEDULE_NO_EVENTS", "SCHEDULE_ADD_EVENTS", "ADD_ONE_NOW"}},
      {"Todos", "kestroval://guide/101/task/", "TaskViewController", "HELD_TODOS_MSG",
       {"NO_TO_DO_ITEMS", "ADD_SOME_BELOW"}},
      {"Messages", "kestroval://guide/101/messages/?i=1", "MessagesViewController", "HELD_MESSAGES_MSG",
       {"NO_MESSAGES", "NO_MESSAGES_TXT"}},
  };
  return screens;
}

class HeldPersonalDataJourney : public ::testing::TestWithParam<Device> {
 protected:
  // The person's note and session kept on a first launch, then a launch with app.db held by another
  // program throughout, its alert answered and the guide open again.
  void launchHeldWithANoteAndASession(ComposedApplication& app, std::unique_ptr<support::ForeignSQLiteLock>& holder) {
    app.clock().set(kHeldFestivalMorning);
    exetest::openHarbourGuide(app);
    if (HasFatalFailure()) return;
    exetest::saveANewNote(app, 101, "Kept note");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(app.openLink("kestroval://guide/101/event/?id=" + std::to_string(kHeldEveningSocial)));
    ASSERT_TRUE(app.waitFor(platform::localizedString("EVENT_ADD"))) << app.textsForMessage();
    ASSERT_TRUE(app.tap(platform::localizedString("EVENT_ADD")));
    ASSERT_TRUE(app.waitFor("10 minutes")) << app.textsForMessage();
    ASSERT_TRUE(app.tap("10 minutes"));
    ASSERT_EQ(heldReminderCount(), 1u);

    holder = std::make_unique<support::ForeignSQLiteLock>(app.home() / "Documents" / "app.db");
    ASSERT_TRUE(holder->held());
    app.quitAndLaunchAgain();
    ASSERT_TRUE(kestroval::AppDatabaseHold::heldByAnotherProgram());
    ASSERT_TRUE(app.tap("OK")) << app.textsForMessage();
    if (!app.isShowing(app.isTablet() ? "LeftMenuViewController" : "MenuViewController")) {
      if (app.waitFor("Skip", 1)) {
        ASSERT_TRUE(app.tap("Skip"));
      }
      ASSERT_TRUE(app.tap(exetest::kHarbourGuideName)) << app.textsForMessage();
      ASSERT_TRUE(app.waitForScreen(app.isTablet() ? "LeftMenuViewController" : "MenuViewController"))
          << app.textsForMessage();
    }
  }

  // The alert on view says the person's add or save was not kept, and is answered.
  void expectNotKeptAlert(ComposedApplication& app, const char* titleKey, const char* messageKey) {
    auto alert = platform::AlertView::visibleAlertView();
    ASSERT_TRUE(alert) << "nothing said at the tap; on view: " << app.textsForMessage();
    EXPECT_EQ(alert->title(), platform::localizedString(titleKey));
    EXPECT_EQ(alert->message(), platform::localizedString(messageKey));
    ASSERT_TRUE(app.tap("OK")) << app.textsForMessage();
  }
};

TEST_P(HeldPersonalDataJourney, EveryScreenOfPersonalDataSaysItCannotBeShownNotThatThereIsNone) {
  std::unique_ptr<support::ForeignSQLiteLock> holder;
  ComposedApplication app(GetParam());
  launchHeldWithANoteAndASession(app, holder);
  if (HasFatalFailure()) return;
  for (const auto& screen : heldScreens()) {
    SCOPED_TRACE(screen.name);
    ASSERT_TRUE(app.openLink(screen.link));
    ASSERT_TRUE(app.waitForScreen(screen.screen)) << app.textsForMessage();
    const std::string held = platform::localizedString(screen.heldKey);
    EXPECT_TRUE(app.waitFor(held)) << app.textsForMessage();
    for (const char* none : screen.noneKeys) {
      EXPECT_FALSE(app.shows(platform::localizedString(none))) << none << " on view: " << app.textsForMessage();
    }
    if (auto picture = app.capture()) support::keepSnapshot(*picture, "held-" + heldDeviceName(GetParam()) + "-" + screen.name + ".png");
  }
}

TEST_P(HeldPersonalDataJourney, AnAddOrASaveThatIsNotKeptSaysSoAtTheTap) {
  std::unique_ptr<support::ForeignSQLiteLock> holder;
  ComposedApplication app(GetParam());
  launchHeldWithANoteAndASession(app, holder);
  if (HasFatalFailure()) return;
  const size_t remindersBefore = heldReminderCount();

  {
    SCOPED_TRACE("a session added from its page");
    ASSERT_TRUE(app.openLink("kestroval://guide/101/event/?id=" + std::to_string(kHeldEveningSocial)));
    ASSERT_TRUE(app.waitFor(platform::localizedString("EVENT_ADD"))) << app.textsForMessage();
    ASSERT_TRUE(app.tap(platform::localizedString("EVENT_ADD")));
    expectNotKeptAlert(app, "SESSION_NOT_ADDED_TITLE", "HELD_SESSION_NOT_KEPT_MSG");
    EXPECT_FALSE(app.shows("10 minutes")) << app.textsForMessage();
    EXPECT_EQ(heldReminderCount(), remindersBefore);
  }
  {
    SCOPED_TRACE("a new note saved");
    ASSERT_TRUE(app.openLink("kestroval://guide/101/notes/"));
    ASSERT_TRUE(app.waitForScreen("NoteListViewController")) << app.textsForMessage();
    ASSERT_TRUE(app.tap(platform::localizedString("ADD_NEW_NOTE"))) << app.textsForMessage();
    ASSERT_TRUE(app.waitForScreen("NoteViewController")) << app.textsForMessage();
    app.passTime(1);
    ASSERT_TRUE(app.type("Not kept"));
    ASSERT_TRUE(app.tap("Done")) << app.textsForMessage();
    ASSERT_TRUE(app.tap("Save")) << app.textsForMessage();
    expectNotKeptAlert(app, "NOTE_NOT_SAVED_TITLE", "HELD_NOTE_NOT_KEPT_MSG");
    // The text stays on the page.
    EXPECT_TRUE(app.shows("Not kept")) << app.textsForMessage();
  }
  {
    SCOPED_TRACE("a to-do added");
    ASSERT_TRUE(app.openLink("kestroval://guide/101/task/"));
    ASSERT_TRUE(app.waitForScreen("TaskViewController")) << app.textsForMessage();
    ASSERT_TRUE(app.tap(platform::localizedString("ADD_NEW"))) << app.textsForMessage();
    expectNotKeptAlert(app, "TODO_NOT_SAVED_TITLE", "HELD_TODO_NOT_KEPT_MSG");
    EXPECT_FALSE(app.shows(platform::localizedString("NEW_TODO"))) << app.textsForMessage();
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, HeldPersonalDataJourney, ::testing::Values(Device::Phone, Device::Tablet),
                         [](const ::testing::TestParamInfo<Device>& info) { return heldDeviceName(info.param); });

}  // namespace
