// The notes tours as CI walks them: each stop shows what a person expects there.
#include <gtest/gtest.h>

#include "ExecutableRun.h"
#include "SnapshotProbe.h"
#include "support/TempSandbox.h"

namespace {

using exetest::SnapshotProbe;

struct NotesStop {
  const char* name;
  std::vector<std::string> shows;
  std::vector<std::string> doesNotShow;
};

void expectNotesStops(const std::filesystem::path& out, const std::vector<NotesStop>& stops) {
  for (const auto& stop : stops) {
    SCOPED_TRACE(stop.name);
    SnapshotProbe snapshot(out, stop.name);
    ASSERT_TRUE(snapshot.exists());
    for (const auto& text : stop.shows) EXPECT_TRUE(snapshot.shows(text)) << text;
    for (const auto& text : stop.doesNotShow) EXPECT_FALSE(snapshot.shows(text)) << text;
  }
}

// tests/exe/notes.tour on a phone: empty list, the ruled page, the list, the unsaved-change question,
// the share sheet and the mail it fills.
TEST(NotesTour, APhoneWritesListsAsksAndSharesNotes) {
  support::TempSandbox home;
  auto out = home.home() / "snapshots";
  auto result = exetest::runTour("notes.tour", home.home() / "kestroval", out);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectNotesStops(out, {
      {"notes-empty", {"Notes", "You have not taken any notes in this guide yet.", "Create a Note", "Add New Note"}, {}},
      {"note-editor", {"New note", "Done"}, {"Save", "Add New Note"}},
      {"notes-list", {"Ask the speakers about offline sync & <conflict> rules", "Add New Note"},
       {"You have not taken any notes in this guide yet."}},
      {"note-unsaved-question", {"Save changes to this note?", "No", "Yes"}, {}},
      {"notes-share", {"Mail", "Message", "Cancel"}, {}},
      {"notes-mail", {"Subject: My notes on Kyoto Mobile Summit", "Send", "Cancel"}, {}},
      {"notes-after-share", {"Add New Note", "Ask the speakers about offline sync & <conflict> rules, retries too"},
       {"Send", "Mail"}},
  });
}

// tests/exe/notes-tablet.tour: the list and the ruled page in the split view's right pane.
TEST(NotesTour, ATabletOpensNotesInTheRightPane) {
  support::TempSandbox home;
  auto out = home.home() / "snapshots";
  auto result = exetest::runTour("notes-tablet.tour", home.home() / "kestroval", out, {"--tablet"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectNotesStops(out, {
      {"tablet-notes-empty", {"Notes", "Schedule", "Create a Note"}, {}},
      // A new free note comes up with the keyboard: the right button reads Done.
      {"tablet-note-editor", {"New note", "Done", "Back"}, {"Create a Note"}},
      {"tablet-notes-back", {"Create a Note", "Add New Note"}, {"New note"}},
  });
}

}  // namespace
