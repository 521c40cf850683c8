// Notes in the application as the executable composes it, with a demo guide: a note that cannot be
// deleted stays in its editor, which says so.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/SQLManager.h"
#include "platform/foundation/LocalizedString.h"
#include "HarbourGuide.h"
#include "support/composed/ComposedApplication.h"

namespace {

class NotesJourney : public ::testing::TestWithParam<support::ComposedApplication::Device> {};

TEST_P(NotesJourney, ANoteThatCannotBeDeletedStaysInItsEditorWhichSaysSo) {
  support::ComposedApplication app(GetParam());
  exetest::openHarbourGuide(app);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(app.openLink("kestroval://guide/101/notes/"));
  ASSERT_TRUE(app.waitForScreen("NoteListViewController")) << app.textsForMessage();
  ASSERT_TRUE(app.waitFor("Create a Note")) << app.textsForMessage();
  ASSERT_TRUE(app.tap("Create a Note"));
  ASSERT_TRUE(app.waitForScreen("NoteViewController")) << app.textsForMessage();
  app.passTime(1);
  ASSERT_TRUE(app.type("Booth twelve at ten"));
  ASSERT_TRUE(app.tap("Done")) << app.textsForMessage();
  ASSERT_TRUE(app.tap("Save")) << app.textsForMessage();
  ASSERT_TRUE(app.waitFor("Booth twelve at ten")) << app.textsForMessage();
  ASSERT_TRUE(app.tap("Booth twelve at ten"));
  ASSERT_TRUE(app.waitForScreen("NoteViewController")) << app.textsForMessage();
  app.passTime(1);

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

}  // namespace
