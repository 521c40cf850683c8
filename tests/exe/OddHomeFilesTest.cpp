// What the launch reads at the fixed places of the home (the reminders, the defaults, the archives, the
// keychain, the interrupted writes' temporaries, an installed guide's summary, the demo guides' stamp) is
// read only when it is a plain file of the user's. A named pipe there stalled the launch before its
// first frame, and a link was read through. Now the run completes its tour, each odd thing is kept aside
// under "<name>.not-a-file" with a line in the log, and what a link leads to is untouched. One run per
// kind, with that kind at every place at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ExecutableRun.h"
#include "support/OddThingAtPlace.h"
#include "support/ScratchFolder.h"
#include "support/TempSandbox.h"

namespace fs = std::filesystem;
using support::OddThingAtPlace;

namespace {

struct Place {
  const char* path;  // in the home
  // The demo guides' folder is written afresh whole when its stamp cannot be read: nothing is kept aside
  // there, the launch only must not wait for it.
  bool keptAside = true;
  // The pass over interrupted writes runs as the home is chosen, before the log file is opened: its line
  // stays in the breadcrumbs.
  bool inLogFile = true;
  // A folder under a temporary's name is no temporary: the pass neither opens nor moves it.
  bool foldersLeftAlone = false;
};

const Place kPlaces[] = {
    {"Library/LocalNotifications.json"},
    {"Library/Preferences/com.kestroval.app.plist"},
    {"Library/Keychain/items.json"},
    {"Documents/DataController.archive"},
    {"Documents/Orvelist.archive"},
    {"Documents/expo/summary.xml"},
    {"Library/.LocalNotifications.json.tmp-AbC123", true, false, true},
    {"Library/Caches/demo-service/.build", false},
};

TEST(OddHomeFiles, TheLaunchSetsAsideWhatIsNoPlainFileAtItsPlacesAndGoesOn) {
  for (const auto& odd : OddThingAtPlace::all()) {
    // A second name of a file is refused by the same check as a link; the unit tests cover it.
    if (odd.kind == OddThingAtPlace::Kind::HardLink) continue;
    SCOPED_TRACE(odd.name);
    support::TempSandbox scratch;
    support::ScratchFolder elsewhere;
    const fs::path home = scratch.home() / "home";
    const fs::path outside = elsewhere.path() / "mine.txt";
    for (const auto& place : kPlaces) odd.putAt(home / place.path, outside);
    auto run = exetest::firstSnapshotRun(home, scratch.home());
    // A launch that waits on a named pipe never ends by itself.
    run.timeLimitSeconds = 60;
    const auto result = run.run();
    ASSERT_FALSE(result.timedOut) << "the launch waited on " << odd.name;
    ASSERT_EQ(result.exitCode, 0) << result.err;

    const std::string log = support::textOfFile(home / "Library" / "Logs" / "kestroval.log");
    for (const auto& place : kPlaces) {
      SCOPED_TRACE(place.path);
      const fs::path at = home / place.path;
      if (!place.keptAside) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(at))) << "the demo guides were written afresh";
        continue;
      }
      if (place.foldersLeftAlone && odd.kind == OddThingAtPlace::Kind::Folder) {
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(at)));
        continue;
      }
      EXPECT_TRUE(odd.isSetAside(at));
      if (place.inLogFile) {
        EXPECT_NE(log.find("kept aside as " + OddThingAtPlace::asidePath(at).filename().string()), std::string::npos) << log;
      }
    }
    EXPECT_EQ(support::textOfFile(outside), OddThingAtPlace::outsideText);
  }
}

}  // namespace
