// Notes in the application as the executable composes it, with a demo guide: a note that cannot be
// deleted stays in its editor, which says so; on a tablet, sharing a note comes in a popover at its
// share button; a device set to another zone than the guide's lists a note at the time its mail gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/SQLManager.h"
#include "platform/foundation/LocalizedString.h"
#include "HarbourGuide.h"
#include "KyotoGuide.h"
#include "StoredNote.h"
#include "TabletPopover.h"
#include "notes/note/NoteListViewController.h"
#include "notes/note/NoteViewController.h"
#include "platform/foundation/TimeZone.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/Button.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/PopoverController.h"
#include "platform/social/ActivityViewController.h"
#include "platform/social/MailComposeViewController.h"
#include "platform/social/MessageComposeViewController.h"
#include "support/composed/ComposedApplication.h"

namespace {

class NotesJourney : public ::testing::TestWithParam<support::ComposedApplication::Device> {};

TEST_P(NotesJourney, ANoteThatCannotBeDeletedStaysInItsEditorWhichSaysSo) {
  support::ComposedApplication app(GetParam());
  exetest::openAStoredNote(app, "Booth twelve at ten");
  if (HasFatalFailure()) return;

  // The application's database can no longer be written: a folder stands where the file was.
  const auto db = kestroval::SQLManager::sharedSQLManager().appSQLPath();
  std::filesystem::rename(db, db + ".away");
  std::filesystem::create_directories(db);
  ASSERT_TRUE(app.tap(platform::localizedString("DELETE"))) << app.textsForMessage();
  ASSERT_TRUE(app.waitFor(platform::localizedString("DELETE_NOTE"))) << app.textsForMessage();
  ASSERT_TRUE(app.tap(platform::localizedString("DELETE_NOTE")));
  ASSERT_TRUE(app.waitFor(platform::localizedString("NOTE_NOT_DELETED_TITLE"))) << app.textsForMessage();
  ASSERT_TRUE(app.tap(platform::localizedString("OK")));
  EXPECT_TRUE(app.isShowing("NoteViewController")) << app.textsForMessage();
  EXPECT_TRUE(app.shows("Booth twelve at ten")) << app.textsForMessage();
  std::filesystem::remove(db);
  std::filesystem::rename(db + ".away", db);
}

INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, NotesJourney,
                         ::testing::Values(support::ComposedApplication::Device::Phone,
                                           support::ComposedApplication::Device::Tablet));

// 17 December 2026, 02:47:00 UTC: 11:47 AM in Kyoto, the guide's zone; 9:47 PM the evening before on a
// device set to New York.
constexpr double kKyotoMorning = 1797475620;

class NotesInAnotherZone : public ::testing::TestWithParam<support::ComposedApplication::Device> {
 protected:
  ~NotesInAnotherZone() override { platform::TimeZone::resetLocalTimeZone(); }
};

// The notes list on the screen, in the main stack on a phone and in the right pane on a tablet.
std::shared_ptr<kestroval::NoteListViewController> shownNoteList(support::ComposedApplication& app) {
  if (app.isTablet()) return exetest::rightPaneScreen<kestroval::NoteListViewController>(app);
  return std::dynamic_pointer_cast<kestroval::NoteListViewController>(app.mainStack()->topViewController());
}

// The time of a note is the guide's in the list, as in the mail that shares it, whatever the device's
// zone: a person reads one time for one note.
TEST_P(NotesInAnotherZone, TheListAndTheMailGiveANoteTheGuidesTime) {
  platform::TimeZone::setLocalTimeZone(*platform::TimeZone::timeZoneWithName("America/New_York"));
  support::ComposedApplication app(GetParam());
  app.clock().set(kKyotoMorning);
  exetest::openKyotoGuide(app);
  if (HasFatalFailure()) return;
  exetest::saveANewNote(app, 103, "Lunch with the Kyoto team");
  if (HasFatalFailure()) return;

  // Saved within the minute the test started in, so the times below are exact.
  auto notes = kestroval::SQLManager::sharedSQLManager().getNotesForGuideID(103);
  ASSERT_EQ(notes.size(), 1u);
  ASSERT_LT(notes.front().lastUpdated / 1000 - static_cast<int64_t>(kKyotoMorning), 60);

  // A free note's row: its text, and below it the time alone, as it is today in Kyoto.
  EXPECT_TRUE(app.shows("11:47 AM")) << app.textsForMessage();
  EXPECT_FALSE(app.shows("9:47 PM")) << app.textsForMessage();

  // Every note shared from the drawer, by mail.
  platform::MailComposeViewController::setCanSendMail(true);
  auto list = shownNoteList(app);
  ASSERT_TRUE(list);
  auto drawerButton = list->navigationItem()->rightBarButtonItem();
  ASSERT_TRUE(drawerButton && drawerButton->customView());
  ASSERT_TRUE(exetest::tapView(app, *drawerButton->customView()));
  ASSERT_TRUE(app.tap(platform::localizedString("SHARE_ALL_NOTES"))) << app.textsForMessage();
  ASSERT_TRUE(app.tap("Mail")) << app.textsForMessage();
  ASSERT_TRUE(app.waitFor("Send")) << app.textsForMessage();
  bool mailed = false;
  for (const auto& text : app.texts()) {
    if (text.rfind("------ ", 0) != 0) continue;
    mailed = true;
    EXPECT_EQ(text.substr(0, text.find('\n')), "------ Thu, Dec 17, 11:47 AM ------");
  }
  EXPECT_TRUE(mailed) << app.textsForMessage();
  // The mail is given up, and the share sheet that waited for it lets go.
  ASSERT_TRUE(app.tap("Cancel")) << app.textsForMessage();
  EXPECT_TRUE(app.waitUntil([&] { return !app.shows("Send"); })) << app.textsForMessage();
}

INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, NotesInAnotherZone,
                         ::testing::Values(support::ComposedApplication::Device::Phone,
                                           support::ComposedApplication::Device::Tablet));

TEST(NotesOnATablet, SharingANoteOpensItsWaysInAPopoverAtTheShareButton) {
  support::ComposedApplication app(support::ComposedApplication::Device::Tablet);
  exetest::openAStoredNote(app, "Meet at the harbour stand");
  if (HasFatalFailure()) return;
  auto editor = exetest::rightPaneScreen<kestroval::NoteViewController>(app);
  ASSERT_TRUE(editor);
  // A device with a mail account and text messages, as the executable's desktop is.
  platform::MailComposeViewController::setCanSendMail(true);
  platform::MessageComposeViewController::setCanSendText(true);

  ASSERT_TRUE(exetest::tapView(app, *editor->exportNoteButton()));
  app.settle();
  auto popover = editor->exportNotePopOver();
  ASSERT_TRUE(popover);
  ASSERT_TRUE(popover->isPopoverVisible());
  const platform::Rect frame = popover->popoverFrame();
  const platform::Rect button = exetest::onScreen(*editor->exportNoteButton());
  // Beside the button, pointing at it, with a row for each way of sharing and no Cancel row.
  EXPECT_NE(popover->popoverArrowDirection(), platform::PopoverArrowDirection::Unknown);
  EXPECT_NEAR(exetest::gapBetween(frame, button), platform::PopoverController::kArrowLength, 0.5);
  EXPECT_EQ(popover->anchorRect(), button);
  const auto ways = platform::ActivityViewController::availableActivityTypes();
  ASSERT_GE(ways.size(), 2u);
  EXPECT_EQ(frame.size.height, ways.size() * platform::ActivityViewController::kRowHeight);
  for (auto way : ways) {
    const std::string title = platform::ActivityViewController::titleForActivityType(way);
    EXPECT_TRUE(app.shows(title)) << title << "\n" << app.textsForMessage();
    auto row = editor->shareSheet()->buttonForActivityType(way);
    ASSERT_TRUE(row);
    EXPECT_TRUE(frame.containsRect(exetest::onScreen(*row))) << title;
  }
  EXPECT_FALSE(app.shows("Cancel")) << app.textsForMessage();
  // A tap beside the popover closes it; the note stays.
  ASSERT_TRUE(app.tapPoint(384, 300));
  app.settle();
  EXPECT_FALSE(popover->isPopoverVisible());
  EXPECT_TRUE(app.isShowing("NoteViewController"));
}

}  // namespace
