// What the launch reads at the places of the home (the reminders, the defaults, the archives, the keychain,
// the interrupted writes' temporaries, an installed guide's summary, logo, pictures and colours, the demo
// guides' stamp, the demo camera's list) is read only when it is a plain file of the user's, and what it
// writes there (the demo pictures and camera frames) goes to a temporary of its own, renamed over its
// target. A named pipe at one of these places stalled the launch, a link to /dev/zero ended it out of
// memory, and a link was read or written through. Now the run goes through its tour, each odd thing read is
// kept aside under "<name>.not-a-file" with a line in the log, what stands beside a written file is left
// alone, and what a link leads to is untouched. One run per kind and device, with that kind at every place
// at once, on a home with two guides installed: the guides are listed and one is opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ExecutableRun.h"
#include "exe/EmbeddedDemoService.h"
#include "support/ChildWait.h"
#include "support/OddThingAtPlace.h"
#include "support/ScratchFolder.h"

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
  // A name the launch once wrote through before renaming it into this file: now nothing opens it, and the
  // file is written beside it, whole.
  const char* writtenBeside = nullptr;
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
    // The demo camera's list is read as the launch starts; the frames are then written again.
    {"Library/Caches/demo-camera/contents.txt"},
    {"Library/Caches/demo-camera/01-guide-link.png.part", false, true, false, "Library/Caches/demo-camera/01-guide-link.png"},
    // The demo pictures are written when one is missing (this one is removed from the home first).
    {"Library/Caches/demo-pictures/meadow.png.part", false, true, false, "Library/Caches/demo-pictures/meadow.png"},
    // The guides' list shows each guide's logo and the first guide's picture; the opened guide reads its
    // colours and its menu's icons.
    {"Documents/summit-kyoto/logo.png"},
    {"Documents/harbourfest/logo.png"},
    {"Documents/summit-kyoto/expo-main.png"},
    {"Documents/summit-kyoto/colors.json"},
    {"Documents/summit-kyoto/icon_schedule.png"},
};

struct FormFactor {
  const char* name;
  std::vector<std::string> options;
  // The defaults are kept aside in every run, so each launch is a first one and shows the introduction.
  const char* tour;
};

const FormFactor kFormFactors[] = {
    {"phone", {}, R"(tap "Skip"
wait screen GuideSelectViewController
wait "Kyoto Mobile Summit"
snapshot first
tap "Kyoto Mobile Summit"
wait screen MenuViewController
wait 1
snapshot opened
)"},
    {"tablet", {"--tablet"}, R"(wait screen GuideSelectViewController_iPad
tap "Close"
wait 1
wait "Kyoto Mobile Summit"
snapshot first
tap "Kyoto Mobile Summit"
wait screen SplitViewController
wait 1
snapshot opened
)"},
};

class OddHomeFiles : public ::testing::Test {
 protected:
  // A home as a person's is after two guides were downloaded: one launch writes the demo guides, the demo
  // camera and the demo pictures, and two of the guides are installed as a download installs them. Made
  // once; each run launches on a copy.
  static void SetUpTestSuite() {
    templateFolder_ = new support::ScratchFolder();
    const fs::path home = templateHome();
    auto run = exetest::firstSnapshotRun(home, templateFolder_->path());
    const auto result = run.run();
    ASSERT_EQ(result.exitCode, 0) << result.err;
    for (const char* guide : {"summit-kyoto", "harbourfest"}) {
      fs::copy(home / "Library/Caches/demo-service" / guide, home / "Documents" / guide, fs::copy_options::recursive);
    }
    fs::remove_all(templateFolder_->path() / "out");
  }
  static void TearDownTestSuite() {
    delete templateFolder_;
    templateFolder_ = nullptr;
  }
  static fs::path templateHome() { return templateFolder_->path() / "home"; }

  static support::ScratchFolder* templateFolder_;
};

support::ScratchFolder* OddHomeFiles::templateFolder_ = nullptr;

// One launch on a copy of the template home with the odd thing at every place, kept for its checks.
struct OddLaunch {
  const FormFactor* form = nullptr;
  const OddThingAtPlace* odd = nullptr;
  std::unique_ptr<support::ScratchFolder> scratch = std::make_unique<support::ScratchFolder>();
  std::unique_ptr<support::ScratchFolder> elsewhere = std::make_unique<support::ScratchFolder>();
  fs::path home() const { return scratch->path() / "home"; }
  fs::path outside() const { return elsewhere->path() / "mine.txt"; }
  exetest::ExecutableResult result;
};

OddLaunch launchWith(const fs::path& templateHome, const FormFactor& form, const OddThingAtPlace& odd) {
  OddLaunch launch;
  launch.form = &form;
  launch.odd = &odd;
  const fs::path home = launch.home();
  fs::copy(templateHome, home, fs::copy_options::recursive);
  fs::remove(home / "Library/Caches/demo-pictures/meadow.png");
  for (const auto& place : kPlaces) {
    fs::remove(home / place.path);
    odd.putAt(home / place.path, launch.outside());
  }
  const fs::path scratch = launch.scratch->path();
  std::ofstream(scratch / "odd.tour") << form.tour;
  exetest::ExecutableRun run;
  run.arguments = form.options;
  for (const std::string& argument : {std::string("--headless"), std::string("--tour"), (scratch / "odd.tour").string(),
                                      std::string("--out"), (scratch / "out").string(), std::string("--home"), home.string()})
    run.arguments.push_back(argument);
  // A launch that waits on a named pipe never ends by itself: it is stopped once it is found blocked there.
  launch.result = run.run();
  return launch;
}

void checkPlaces(const OddLaunch& launch) {
  const auto& odd = *launch.odd;
  const fs::path home = launch.home();
  ASSERT_FALSE(launch.result.timedOut) << "the launch waited on " << odd.name << ": " << launch.result.stoppedBecause;
  ASSERT_EQ(launch.result.exitCode, 0) << launch.result.err;
  EXPECT_TRUE(fs::is_regular_file(launch.scratch->path() / "out" / "opened.png"));

  const std::string log = support::textOfFile(home / "Library" / "Logs" / "kestroval.log");
  for (const auto& place : kPlaces) {
    SCOPED_TRACE(place.path);
    const fs::path at = home / place.path;
    if (place.writtenBeside) {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(home / place.writtenBeside))) << "written whole beside it";
      EXPECT_TRUE(fs::exists(fs::symlink_status(at))) << "nothing opened or moved it";
      EXPECT_FALSE(fs::exists(fs::symlink_status(OddThingAtPlace::asidePath(at))));
      continue;
    }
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
  EXPECT_EQ(support::textOfFile(launch.outside()), OddThingAtPlace::outsideText);
}

TEST_F(OddHomeFiles, TheLaunchSetsAsideWhatIsNoPlainFileAtItsPlacesAndGoesOn) {
  ASSERT_TRUE(fs::is_directory(templateHome() / "Documents" / "summit-kyoto"));
  // The phone's runs and the tablet's go side by side: each launch is one process of its own.
  std::vector<std::future<std::vector<OddLaunch>>> forms;
  for (const auto& form : kFormFactors) {
    forms.push_back(std::async(std::launch::async, [&form, templateHome = templateHome()] {
      std::vector<OddLaunch> launches;
      for (const auto& odd : OddThingAtPlace::all()) {
        // A second name of a file is refused by the same check as a link; the unit tests cover it.
        if (odd.kind != OddThingAtPlace::Kind::HardLink) launches.push_back(launchWith(templateHome, form, odd));
      }
      return launches;
    }));
  }
  for (auto& form : forms) {
    for (const auto& launch : form.get()) {
      SCOPED_TRACE(std::string(launch.form->name) + ", " + launch.odd->name);
      checkPlaces(launch);
    }
  }
}

// What a first launch writes in the folder it makes for the demo guides, Library/Caches/demo-service-<pid>,
// before that folder is swapped in whole: the build stamp, the catalog, the feeds and the organiser's
// messages, the guides' bundles. Another program that puts something at these names while the folder is
// being written (here: as soon as it is made) once had the launch write the stamp and the catalog through
// a link into a file outside the home, or wait for ever on a named pipe. Now the folder is private, each
// file is made as a new one, what stood at its name is kept aside, and the guides are written whole.
const char* const kStagingNames[] = {".build", "catalog.json", "feeds/harbour-news.xml", "messages.json",
                                     "summit-kyoto.zip"};
// The folders written into (the map's tiles, with folders of their own below, and a guide's folder): a
// link to a folder outside at one of them once had everything below it written outside the home, and
// anything else there ended the writing. Now a folder already there is used, anything else is kept aside
// and the folder made afresh, private. (The feeds' folder holds one of the names above.)
const char* const kStagingFolders[] = {"tiles", "harbourfest"};

// At a folder's name, the link to something outside leads to an (empty) folder outside.
void putAtFolderName(const OddThingAtPlace& odd, const fs::path& place, const fs::path& outside) {
  if (odd.kind == OddThingAtPlace::Kind::LinkToOutsideFile) {
    fs::create_symlink(outside.parent_path() / "folder", place);
  } else {
    odd.putAt(place, outside);
  }
}

// A first start of the demo service in a child process of its own (a start stuck on a named pipe must not
// stop the test program), with the odd thing put at every staging name as soon as the folder is made.
pid_t startDemoServiceInChild(const fs::path& cache, const OddThingAtPlace& odd, const fs::path& outside) {
  pid_t child = ::fork();
  if (child != 0) return child;
  kestroval::EmbeddedDemoService::setStagingHookForTesting([&](const fs::path& staging) {
    for (const char* name : kStagingNames) odd.putAt(staging / name, outside);
    for (const char* name : kStagingFolders) putAtFolderName(odd, staging / name, outside);
  });
  bool served = false;
  {
    kestroval::EmbeddedDemoService demo;
    std::string error;
    served = demo.start(cache, &error);
    demo.waitUntilServing();
  }
  ::_exit(served ? 0 : 1);
}

TEST(OddStagingFiles, WhatIsPutInTheDemoGuidesFolderWhileItIsWrittenIsKeptAsideNotWrittenThrough) {
  struct Run {
    const OddThingAtPlace* odd;
    std::unique_ptr<support::ScratchFolder> scratch = std::make_unique<support::ScratchFolder>();
    fs::path cache() const { return scratch->path() / "home" / "Library" / "Caches" / "demo-service"; }
    fs::path outside() const { return scratch->path() / "elsewhere" / "mine.txt"; }
    pid_t child = -1;
  };
  // One child per kind, side by side.
  std::vector<Run> runs;
  for (const auto& odd : OddThingAtPlace::all()) {
    Run run{&odd};
    fs::create_directories(run.cache().parent_path());
    fs::create_directories(run.outside().parent_path() / "folder");
    run.child = startDemoServiceInChild(run.cache(), odd, run.outside());
    ASSERT_GT(run.child, 0);
    runs.push_back(std::move(run));
  }
  for (const auto& run : runs) {
    const auto& odd = *run.odd;
    SCOPED_TRACE(odd.name);
    // A start stuck on a named pipe is stopped once it is found blocked there; a slow one is waited for.
    const support::ChildEnd end = support::waitForChild(run.child);
    EXPECT_TRUE(end.succeeded()) << "the first start waited on " << odd.name << " or failed: "
                                 << (end.stopped() ? end.stoppedBecause : "exit " + std::to_string(end.code));
    const fs::path cache = run.cache();
    struct stat folder {};
    EXPECT_TRUE(::lstat(cache.c_str(), &folder) == 0 && S_ISDIR(folder.st_mode)) << "the demo guides were swapped in";
    EXPECT_EQ(folder.st_mode & 077, 0u) << "the demo guides' folder is private";
    for (const char* name : kStagingNames) {
      SCOPED_TRACE(name);
      const fs::path written = cache / name;
      const bool plain = fs::is_regular_file(fs::symlink_status(written));
      EXPECT_TRUE(plain && fs::file_size(written) > 0 && fs::hard_link_count(written) == 1) << "written whole";
      // Every name held a second name of the one outside file: those are counted below.
      if (odd.kind != OddThingAtPlace::Kind::HardLink) {
        EXPECT_TRUE(odd.isSetAside(written));
      }
    }
    for (const char* name : kStagingFolders) {
      SCOPED_TRACE(name);
      const fs::path made = cache / name;
      struct stat info {};
      EXPECT_TRUE(::lstat(made.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && !fs::is_empty(made))
          << "the folder is made and written into";
      if (odd.kind != OddThingAtPlace::Kind::Folder) {
        EXPECT_EQ(info.st_mode & 077, 0u) << "the folder is made afresh, private";
        EXPECT_TRUE(fs::exists(fs::symlink_status(OddThingAtPlace::asidePath(made)))) << "what stood there is kept aside";
      }
    }
    // The second names were kept aside (the service's reader may set one aside once more), none removed.
    if (odd.kind == OddThingAtPlace::Kind::HardLink) {
      EXPECT_EQ(fs::hard_link_count(run.outside()), 1 + std::size(kStagingNames) + std::size(kStagingFolders));
    }
    EXPECT_TRUE(fs::is_empty(run.outside().parent_path() / "folder")) << "nothing is written outside the home";
    EXPECT_EQ(support::textOfFile(run.outside()), OddThingAtPlace::outsideText);
    EXPECT_FALSE(fs::exists(run.outside().parent_path() / "nothing-here"));
  }
}

}  // namespace
