// The notes tours as CI walks them: each stop shows what a person expects there. The device is set to
// New York and its clock to 02:47 UTC on 17 December 2026: 11:47 AM in Kyoto, the guide's zone, and
// 9:47 PM the evening before on the device. A note shows the guide's time in the list and in its mail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExecutableRun.h"
#include "SnapshotProbe.h"
#include "support/TempSandbox.h"

namespace {

using exetest::SnapshotProbe;
using exetest::TourStop;

constexpr const char* kKyotoMorningUTC = "2026-12-17T02:47:00Z";
constexpr const char* kGuideTime = "11:47 AM";
constexpr const char* kDeviceTime = "9:47 PM";
constexpr const char* kMailedTime = "------ Thu, Dec 17, 11:47 AM ------";

// Walks a notes tour on the device above and checks its stops; `out` is where its snapshots are.
void walkNotesTour(const support::TempSandbox& home, const std::string& tour, std::vector<std::string> options,
                   const std::vector<TourStop>& stops) {
  exetest::ExecutableRun run;
  run.environment["TZ"] = "America/New_York";
  run.arguments = std::move(options);
  for (std::string argument : {std::string("--clock"), std::string(kKyotoMorningUTC), std::string("--headless"),
                               std::string("--tour"), (exetest::tourFolder() / tour).string(), std::string("--out"),
                               (home.home() / "snapshots").string(), std::string("--home"),
                               (home.home() / "kestroval").string()})
    run.arguments.push_back(argument);
  auto result = run.run();
  ASSERT_EQ(result.exitCode, 0) << result.err;
  exetest::expectTourStops(home.home() / "snapshots", stops);
}

// The mail's text gives each of its notes the guide's time, and nowhere the device's.
void expectMailedAtTheGuidesTime(const support::TempSandbox& home, const std::string& snapshot, size_t notes) {
  SnapshotProbe mail(home.home() / "snapshots", snapshot);
  ASSERT_TRUE(mail.exists());
  size_t mailed = 0;
  for (const auto& text : mail.texts()) {
    for (size_t at = text.find(kMailedTime); at != std::string::npos; at = text.find(kMailedTime, at + 1)) ++mailed;
    EXPECT_EQ(text.find(kDeviceTime), std::string::npos) << text;
  }
  EXPECT_EQ(mailed, notes);
}

// tests/exe/notes.tour on a phone: empty list, the ruled page, the list, the unsaved-change question,
// the share sheet and the mail it fills.
TEST(NotesTour, APhoneWritesListsAsksAndSharesNotes) {
  support::TempSandbox home;
  walkNotesTour(home, "notes.tour", {}, {
      {"notes-empty", {"Notes", "You have not taken any notes in this guide yet.", "Create a Note", "Add New Note"}, {}},
      {"note-editor", {"New note", "Done"}, {"Save", "Add New Note"}},
      {"notes-list", {"Ask the speakers about offline sync & <conflict> rules", kGuideTime, "Add New Note"},
       {"You have not taken any notes in this guide yet.", kDeviceTime}},
      {"note-unsaved-question", {"Save changes to this note?", "No", "Yes"}, {}},
      {"notes-share", {"Mail", "Message", "Cancel"}, {}},
      {"notes-mail", {"Subject: My notes on Kyoto Mobile Summit", "Send", "Cancel"}, {}},
      {"notes-after-share", {"Add New Note", "Ask the speakers about offline sync & <conflict> rules, retries too",
                             kGuideTime},
       {"Send", "Mail", kDeviceTime}},
  });
  if (HasFatalFailure()) return;
  expectMailedAtTheGuidesTime(home, "notes-mail", 2);
}

// tests/exe/notes-tablet.tour: the list and the ruled page in the split view's right pane, where typed keys
// reach the page, and the note shared by mail from the drawer.
TEST(NotesTour, ATabletOpensNotesInTheRightPane) {
  support::TempSandbox home;
  walkNotesTour(home, "notes-tablet.tour", {"--tablet"}, {
      {"tablet-notes-empty", {"Notes", "Maps", "Create a Note"}, {}},
      // A new free note comes up with the keyboard: the right button reads Done.
      {"tablet-note-editor", {"New note", "Done", "Ask the booth team about the tablet layout", "and the offline maps."},
       {"Create a Note"}},
      {"tablet-notes-back",
       {"Add New Note", "Ask the booth team about the tablet layout and the offline maps.", kGuideTime},
       {"New note", "You have not taken any notes in this guide yet.", kDeviceTime}},
      {"tablet-notes-share", {"Mail", "Message"}, {}},
      {"tablet-notes-mail", {"Subject: My notes on Kyoto Mobile Summit", "Send", "Cancel"}, {}},
      {"tablet-notes-after-share", {"Add New Note", kGuideTime}, {"Send", kDeviceTime}},
  });
  if (HasFatalFailure()) return;
  expectMailedAtTheGuidesTime(home, "tablet-notes-mail", 1);
}

}  // namespace
