// A person who kept a note and a session launches while another program holds app.db for the whole run:
// every screen where their own data would be says that it cannot be shown while another program uses its
// file, never that there is none, and every add or save at the tap says it was not kept.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HarbourGuide.h"
#include "StoredNote.h"
#include "data/AppDatabaseHold.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/graphics/Image.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/ScreenText.h"
#include "platform/kit/Touches.h"
#include "platform/system/LocalNotification.h"
#include "schedule/ScheduleTableCell.h"
#include "schedule/ScheduleViewController.h"
#include "support/composed/ShownScreen.h"
#include "ui/HeldPersonalData.h"
#include "ui/KTAddRemoveContextMenuTableViewCell.h"
#include "HeldWhenFree.h"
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
      ASSERT_TRUE(app.skipIntroduction()) << app.textsForMessage();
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

// The row of a session's or a place's page that leads to its note neither offers a new note nor opens an
// empty page: whether the person kept one cannot be read, and the tap says so.
TEST_P(HeldPersonalDataJourney, ANoteRowSaysTheNotesCannotBeShown) {
  std::unique_ptr<support::ForeignSQLiteLock> holder;
  ComposedApplication app(GetParam());
  launchHeldWithANoteAndASession(app, holder);
  if (HasFatalFailure()) return;
  struct Page {
    const char* name;
    std::string link;
    const char* screen;
  };
  const Page pages[] = {
      {"session", "kestroval://guide/101/event/?id=" + std::to_string(kHeldEveningSocial), "EventViewController"},
      {"place", "kestroval://guide/101/poi/?id=1", "PoiViewController"},
  };
  const std::string notes = platform::localizedString("NOTES");
  for (const Page& page : pages) {
    SCOPED_TRACE(page.name);
    ASSERT_TRUE(app.openLink(page.link));
    ASSERT_TRUE(app.waitForScreen(page.screen)) << app.textsForMessage();
    ASSERT_TRUE(app.waitFor(notes)) << app.textsForMessage();
    for (const char* offer : {"ADD_NEW_NOTE", "EDIT_NOTE"}) {
      EXPECT_FALSE(app.shows(platform::localizedString(offer))) << offer << " on view: " << app.textsForMessage();
    }
    if (auto picture = app.capture()) {
      support::keepSnapshot(*picture, "held-" + heldDeviceName(GetParam()) + "-" + page.name + "-note-row.png");
    }
    // The page's own row: on a tablet the guide's menu beside it names its notes too.
    std::optional<platform::VisibleText> row;
    for (auto& shown : platform::ScreenText::visibleTexts()) {
      if (shown.text == notes && (!row || shown.visibleFrame.midX() > row->visibleFrame.midX())) row = shown;
    }
    ASSERT_TRUE(row);
    platform::Touches::tap(*row->window, {row->visibleFrame.midX(), row->visibleFrame.midY()});
    app.settle();
    auto alert = platform::AlertView::visibleAlertView();
    ASSERT_TRUE(alert) << "nothing said at the tap; on view: " << app.textsForMessage();
    EXPECT_EQ(alert->message(), platform::localizedString("HELD_NOTES_MSG"));
    ASSERT_TRUE(app.tap("OK")) << app.textsForMessage();
    EXPECT_FALSE(app.isShowing("NoteViewController")) << "an empty note page opened";
    EXPECT_TRUE(app.isShowing(page.screen)) << app.textsForMessage();
  }
}

TEST_P(HeldPersonalDataJourney, AnAddOrASaveThatIsNotKeptSaysSoAtTheTap) {
  std::unique_ptr<support::ForeignSQLiteLock> holder;
  ComposedApplication app(GetParam());
  launchHeldWithANoteAndASession(app, holder);
  if (HasFatalFailure()) return;
  const size_t remindersBefore = heldReminderCount();

  {
    SCOPED_TRACE("a new note, at the tap before anything is typed");
    ASSERT_TRUE(app.openLink("kestroval://guide/101/notes/"));
    ASSERT_TRUE(app.waitForScreen("NoteListViewController")) << app.textsForMessage();
    ASSERT_TRUE(app.tap(platform::localizedString("ADD_NEW_NOTE"))) << app.textsForMessage();
    expectNotKeptAlert(app, "NOTE_NOT_SAVED_TITLE", "HELD_NOTE_NOT_KEPT_MSG");
    EXPECT_FALSE(app.isShowing("NoteViewController")) << "an editor whose note cannot be kept opened";
    EXPECT_FALSE(platform::AlertView::visibleAlertView()) << "told twice";
  }
  EXPECT_EQ(heldReminderCount(), remindersBefore);
  {
    SCOPED_TRACE("a to-do added");
    ASSERT_TRUE(app.openLink("kestroval://guide/101/task/"));
    ASSERT_TRUE(app.waitForScreen("TaskViewController")) << app.textsForMessage();
    ASSERT_TRUE(app.tap(platform::localizedString("ADD_NEW"))) << app.textsForMessage();
    expectNotKeptAlert(app, "TODO_NOT_SAVED_TITLE", "HELD_TODO_NOT_KEPT_MSG");
    EXPECT_FALSE(app.shows(platform::localizedString("NEW_TODO"))) << app.textsForMessage();
  }
}

// A session the person kept, while its schedule's file is held: neither its page nor its row in the
// schedule offers to add it (or to take it off), and a tap on either says that its place in the schedule
// cannot be shown or changed now. One alert a tap.
TEST_P(HeldPersonalDataJourney, AKeptSessionIsNotShownAsNotAdded) {
  std::unique_ptr<support::ForeignSQLiteLock> holder;
  ComposedApplication app(GetParam());
  launchHeldWithANoteAndASession(app, holder);
  if (HasFatalFailure()) return;
  const size_t remindersBefore = heldReminderCount();
  const std::string lead = platform::localizedString("HELD_SESSION_LEAD");
  {
    SCOPED_TRACE("its page");
    ASSERT_TRUE(app.openLink("kestroval://guide/101/event/?id=" + std::to_string(kHeldEveningSocial)));
    ASSERT_TRUE(app.waitForScreen("EventViewController")) << app.textsForMessage();
    ASSERT_TRUE(app.waitFor(lead)) << app.textsForMessage();
    for (const char* offer : {"EVENT_ADD", "EVENT_REMOVE"}) {
      EXPECT_FALSE(app.shows(platform::localizedString(offer))) << offer << " on view: " << app.textsForMessage();
    }
    if (auto picture = app.capture()) {
      support::keepSnapshot(*picture, "held-" + heldDeviceName(GetParam()) + "-session-page.png");
    }
    ASSERT_TRUE(app.tap(lead)) << app.textsForMessage();
    expectNotKeptAlert(app, "MY_SCHEDULE_TITLE", "HELD_SESSION_MSG");
    EXPECT_FALSE(platform::AlertView::visibleAlertView()) << "told twice";
    EXPECT_FALSE(app.shows("10 minutes")) << app.textsForMessage();
  }
  {
    SCOPED_TRACE("its row in the schedule");
    ASSERT_TRUE(app.openLink("kestroval://guide/101/schedule/"));
    ASSERT_TRUE(app.waitForScreen("ScheduleViewController")) << app.textsForMessage();
    auto screen = support::shownScreenIn<kestroval::ScheduleViewController>(app.window());
    ASSERT_TRUE(screen);
    std::optional<platform::IndexPath> row;
    ASSERT_TRUE(app.waitUntil([&] { return (row = screen->indexPathForEventId(kHeldEveningSocial)).has_value(); }));
    screen->tableView()->scrollToRowAtIndexPathAtScrollPositionAnimated(*row, platform::TableViewScrollPosition::Middle,
                                                                         false);
    app.settle();
    auto cell = std::dynamic_pointer_cast<kestroval::ScheduleTableCell>(screen->tableView()->cellForRowAtIndexPath(*row));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->contextMenuState(), kestroval::KTAddRemoveContextMenuTableViewCell::kHeld);
    // Opened as a swipe opens it.
    cell->setMenuViewHiddenAnimatedCompletionHandler(false, false);
    app.settle();
    if (auto picture = app.capture()) {
      support::keepSnapshot(*picture, "held-" + heldDeviceName(GetParam()) + "-schedule-row.png");
    }
    ASSERT_TRUE(app.tap(kestroval::HeldPersonalData::rowButtonText())) << app.textsForMessage();
    expectNotKeptAlert(app, "MY_SCHEDULE_TITLE", "HELD_SESSION_MSG");
    EXPECT_FALSE(platform::AlertView::visibleAlertView()) << "told twice";
  }
  EXPECT_EQ(heldReminderCount(), remindersBefore);
}

// app.db taken by another program while the person is at their notes or a session (the holder has its
// lock before the tap): the tap that meets the hold says what it could not do, once; the file's own alert
// does not follow.
struct HeldNoteTap {
  const char* name;
  bool phoneOnly;  // a tablet's list has no swipe to delete
  // Before the hold: from the notes list of the festival with "Kept note", to the screen the tap is on.
  std::function<void(ComposedApplication&)> before;
  std::string tap;  // the text tapped, the moment the lock is held
  const char* titleKey;
  const char* messageKey;
  const char* stays;  // the screen on view once it is answered
  const char* text;   // and the text still on it
};

const std::vector<HeldNoteTap>& heldNoteTaps() {
  static const std::vector<HeldNoteTap> taps = {
      {"a note saved",
       false,
       [](ComposedApplication& app) {
         ASSERT_TRUE(app.tap(platform::localizedString("ADD_NEW_NOTE"))) << app.textsForMessage();
         ASSERT_TRUE(app.waitForScreen("NoteViewController")) << app.textsForMessage();
         app.passTime(1);
         ASSERT_TRUE(app.type("Not kept"));
         ASSERT_TRUE(app.tap("Done")) << app.textsForMessage();
       },
       "Save",
       "NOTE_NOT_SAVED_TITLE", "HELD_NOTE_NOT_KEPT_MSG", "NoteViewController", "Not kept"},
      {"a note deleted from its page",
       false,
       [](ComposedApplication& app) {
         ASSERT_TRUE(app.tap("Kept note")) << app.textsForMessage();
         ASSERT_TRUE(app.waitForScreen("NoteViewController")) << app.textsForMessage();
         app.passTime(1);
         ASSERT_TRUE(app.tap(platform::localizedString("DELETE"))) << app.textsForMessage();
         ASSERT_TRUE(app.waitFor(platform::localizedString("DELETE_NOTE"))) << app.textsForMessage();
       },
       platform::localizedString("DELETE_NOTE"),
       "NOTE_NOT_DELETED_TITLE", "HELD_NOTE_NOT_DELETED_MSG", "NoteViewController", "Kept note"},
      {"a note deleted from the list",
       true,
       [](ComposedApplication& app) {
         auto row = platform::ScreenText::find("Kept note");
         ASSERT_TRUE(row) << app.textsForMessage();
         const double y = row->visibleFrame.midY();
         platform::Touches::drag(*app.window(), {280, y}, {40, y});
         app.settle();
         ASSERT_TRUE(app.waitFor(platform::localizedString("DELETE"))) << app.textsForMessage();
       },
       platform::localizedString("DELETE"),
       "NOTE_NOT_DELETED_TITLE", "HELD_NOTE_NOT_DELETED_MSG", "NoteListViewController", "Kept note"},
      {"a session added",
       false,
       [](ComposedApplication& app) {
         ASSERT_TRUE(app.openLink("kestroval://guide/101/event/?id=" + std::to_string(kHeldEveningSocial)));
         ASSERT_TRUE(app.waitFor(platform::localizedString("EVENT_ADD"))) << app.textsForMessage();
       },
       platform::localizedString("EVENT_ADD"),
       "SESSION_NOT_ADDED_TITLE", "HELD_SESSION_NOT_KEPT_MSG", "EventViewController", "Harbour Evening Social"},
  };
  return taps;
}

TEST_P(HeldPersonalDataJourney, ATapThatMeetsTheHoldGivesOneAlert) {
  for (const HeldNoteTap& tap : heldNoteTaps()) {
    if (tap.phoneOnly && GetParam() == Device::Tablet) continue;
    SCOPED_TRACE(tap.name);
    ComposedApplication app(GetParam());
    exetest::openHarbourGuide(app);
    if (HasFatalFailure()) return;
    exetest::saveANewNote(app, 101, "Kept note");
    if (HasFatalFailure()) return;
    // The note's sync has ended: nothing else moves the list under the person's finger.
    ASSERT_TRUE(app.waitForNetwork()) << app.textsForMessage();
    tap.before(app);
    if (HasFatalFailure()) return;
    app.settle();
    auto shown = platform::ScreenText::find(tap.tap);
    ASSERT_TRUE(shown) << app.textsForMessage();
    auto holder = exetest::holdWhenFree(app, app.home() / "Documents" / "app.db");
    ASSERT_TRUE(holder->held());
    platform::Touches::tap(*shown->window, {shown->visibleFrame.midX(), shown->visibleFrame.midY()});
    app.settle();
    expectNotKeptAlert(app, tap.titleKey, tap.messageKey);
    app.settle();
    auto second = platform::AlertView::visibleAlertView();
    EXPECT_FALSE(second) << "told twice: " << second->title();
    EXPECT_TRUE(app.isShowing(tap.stays)) << app.textsForMessage();
    EXPECT_TRUE(app.shows(tap.text)) << app.textsForMessage();
    EXPECT_FALSE(app.shows("10 minutes")) << "a reminder asked for what is not kept: " << app.textsForMessage();
    EXPECT_EQ(heldReminderCount(), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, HeldPersonalDataJourney, ::testing::Values(Device::Phone, Device::Tablet),
                         [](const ::testing::TestParamInfo<Device>& info) { return heldDeviceName(info.param); });

}  // namespace
