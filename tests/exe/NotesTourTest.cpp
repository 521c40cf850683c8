// The notes tours as CI walks them: each stop shows what a person expects there.
#include <gtest/gtest.h>

#include "ExecutableRun.h"
#include "SnapshotProbe.h"
#include "support/TempSandbox.h"

namespace {

using exetest::SnapshotProbe;

using exetest::TourStop;

// tests/exe/notes.tour on a phone: empty list, the ruled page, the list, the unsaved-change question,
// the share sheet and the mail it fills.
TEST(NotesTour, APhoneWritesListsAsksAndSharesNotes) {
  support::TempSandbox home;
  exetest::walkTourIn(home.home(), "notes.tour", {}, {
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

// tests/exe/notes-tablet.tour: the list and the ruled page in the split view's right pane, where typed keys
// reach the page.
TEST(NotesTour, ATabletOpensNotesInTheRightPane) {
  support::TempSandbox home;
  exetest::walkTourIn(home.home(), "notes-tablet.tour", {"--tablet"}, {
      {"tablet-notes-empty", {"Notes", "Maps", "Create a Note"}, {}},
      // A new free note comes up with the keyboard: the right button reads Done.
      {"tablet-note-editor", {"New note", "Done", "Ask the booth team about the tablet layout", "and the offline maps."},
       {"Create a Note"}},
      {"tablet-notes-back", {"Add New Note", "Ask the booth team about the tablet layout and the offline maps."},
       {"New note", "You have not taken any notes in this guide yet."}},
  });
}

}  // namespace
