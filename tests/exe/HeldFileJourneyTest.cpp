// Another program taking a database file of the home while the application runs (app.db after the launch,
// a guide's own database): the first statement that meets its lock waits a quarter of a second at most,
// the person is told once which data another program uses, and nothing of the run waits for that file
// again, on the main thread or any other. Waits are counted, not timed: every lock wait the run begins and
// every millisecond the main thread spends in one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "data/Database.h"
#include "exe/ApplicationMain.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/ProgressOverlay.h"
#include "platform/kit/ScreenText.h"
#include "platform/kit/Touches.h"
#include "platform/kit/Window.h"
#include "HeldWhenFree.h"
#include "support/ForeignSQLiteLock.h"
#include "support/KeptSnapshot.h"
#include "support/ScratchFileSystem.h"
#include "support/composed/ComposedApplication.h"

namespace {

namespace fs = std::filesystem;
using support::ComposedApplication;
using Device = ComposedApplication::Device;

// One quarter-second wait, with room for a loaded machine's late wake-up; far below SQLite's ten seconds.
constexpr int kLongestWaitMilliseconds = 250 + 250;
constexpr const char* kAppDatabaseHeld =
    "Another program is using the file for your notes, schedule and messages, so what you enter now is not kept. "
    "Close that program, then open this application again.";
constexpr const char* kFestivalDataHeld =
    "Another program is using the file for the data of Harbour Tech Festival, so it cannot be shown now. "
    "Close that program, then open this application again.";

const char* deviceName(Device device) { return device == Device::Tablet ? "Tablet" : "Phone"; }

std::string guideList(const ComposedApplication& app) {
  return app.isTablet() ? "GuideSelectViewController_iPad" : "GuideSelectViewController";
}

std::string shownAlertMessage() {
  auto alert = platform::AlertView::visibleAlertView();
  return alert ? alert->message() : std::string();
}

// The run's lock waits from the moment it is made: how many began on the held file (the run's own threads
// may wait for each other on another), and how long the main thread spent in any.
struct CountedWaits {
  explicit CountedWaits(std::string heldFile)
      : file(std::move(heldFile)), begun(kestroval::Database::lockWaitsBegunOn(file)) {}
  std::string file;
  int begun;
  int64_t onMainThread = kestroval::Database::mainThreadLockWaitMilliseconds();
  int begunSince() const { return kestroval::Database::lockWaitsBegunOn(file) - begun; }
  int64_t onMainThreadSince() const { return kestroval::Database::mainThreadLockWaitMilliseconds() - onMainThread; }
};

// A device, and the file system its home is on: the temporary folder's, and btrfs, whose stat() device
// number is not the one the kernel lists locks under. Read as the device where only that matters.
struct Placement {
  Device device;
  support::ScratchFileSystem fileSystem;
  operator Device() const { return device; }
};

void PrintTo(const Placement& placement, std::ostream* out) {
  *out << deviceName(placement.device) << " on " << support::scratchFileSystemName(placement.fileSystem);
}

class HeldFileJourney : public ::testing::TestWithParam<Placement> {
 protected:
  void SetUp() override {
    if (!onFileSystem.available()) GTEST_SKIP() << onFileSystem.whyNot();
  }
  void launchWithTheFestival() {
    ASSERT_TRUE(app.installDemoGuide("harbourfest"));
    app.launch();
    ASSERT_TRUE(app.skipIntroduction()) << app.textsForMessage();
    ASSERT_TRUE(app.waitFor("Harbour Tech Festival")) << app.textsForMessage();
  }
  std::string homeScreen() const { return app.isTablet() ? "LeftMenuViewController" : "MenuViewController"; }
  // A guide's opening shows its progress until the load has returned and told what came of it.
  bool openingEnded() {
    const std::function<bool(const platform::View&)> showsProgress = [&](const platform::View& view) {
      if (view.isHidden()) return false;
      if (dynamic_cast<const platform::ProgressOverlay*>(&view)) return true;
      return std::any_of(view.subviews().begin(), view.subviews().end(),
                         [&](const auto& sub) { return showsProgress(*sub); });
    };
    const bool ended = app.waitUntil([&] { return !showsProgress(*app.window()); });
    app.settle();
    return ended;
  }

  support::ScratchOnFileSystem onFileSystem{GetParam().fileSystem};
  ComposedApplication app{GetParam()};
};

// app.db taken by another program after a launch that found it free: the tap on the guide shows its home,
// the person is told once that what they enter is not kept, and the schedule and notes after it and the
// workers' next rounds (messages, syncs) never wait for the file again.
TEST_P(HeldFileJourney, AppDatabaseTakenAfterTheLaunchIsWaitedForOnceAndSaidSoOnce) {
  launchWithTheFestival();
  const fs::path appDatabase = app.home() / "Documents" / "app.db";
  support::ForeignSQLiteLock holder(appDatabase);
  ASSERT_TRUE(holder.held());
  const CountedWaits waits(appDatabase);

  ASSERT_TRUE(app.tap("Harbour Tech Festival")) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen(homeScreen())) << app.textsForMessage();
  ASSERT_TRUE(app.waitUntil([] { return shownAlertMessage() == kAppDatabaseHeld; })) << app.textsForMessage();
  EXPECT_EQ(platform::AlertView::visibleAlertView()->title(), "Personal Data Not Kept");
  ASSERT_TRUE(app.tap("OK")) << app.textsForMessage();
  const int begunOnceHeld = waits.begunSince();
  EXPECT_GE(begunOnceHeld, 1);

  struct Screen {
    const char* word;
    const char* controller;
  };
  for (const Screen screen : {Screen{"schedule", "ScheduleViewController"}, Screen{"notes", "NoteListViewController"}}) {
    SCOPED_TRACE(screen.word);
    ASSERT_TRUE(app.openLink(std::string("kestroval://guide/101/") + screen.word));
    ASSERT_TRUE(app.waitForScreen(screen.controller)) << app.textsForMessage();
    EXPECT_FALSE(platform::AlertView::visibleAlertView()) << "told again: " << shownAlertMessage();
  }
  app.passTime(120);  // the message poller and the syncs run again
  app.settle();
  EXPECT_EQ(waits.begunSince(), begunOnceHeld) << "the run waited for app.db again";
  EXPECT_LE(waits.onMainThreadSince(), kLongestWaitMilliseconds);
  EXPECT_FALSE(platform::AlertView::visibleAlertView()) << "told again: " << shownAlertMessage();
}

// The festival's own database held: its opening gives up within the wait, the person is told that another
// program uses the festival's data, the guide list stays, and a second tap says the same at once.
TEST_P(HeldFileJourney, AGuidesDatabaseHeldLeavesTheGuideClosedAndSaysWhy) {
  launchWithTheFestival();
  const fs::path festivalDatabase = app.home() / "Documents" / "harbourfest" / "guide.db";
  support::ForeignSQLiteLock holder(festivalDatabase);
  ASSERT_TRUE(holder.held());
  const CountedWaits waits(festivalDatabase);

  ASSERT_TRUE(app.tap("Harbour Tech Festival")) << app.textsForMessage();
  ASSERT_TRUE(app.waitUntil([] { return shownAlertMessage() == kFestivalDataHeld; })) << app.textsForMessage();
  EXPECT_EQ(platform::AlertView::visibleAlertView()->title(), "Guide Data Not Available");
  EXPECT_FALSE(app.shows("Something went wrong")) << app.textsForMessage();
  ASSERT_TRUE(app.tap("OK")) << app.textsForMessage();
  // The alert comes while the opening still runs: a tap on the guide is taken once it has ended.
  ASSERT_TRUE(openingEnded()) << app.textsForMessage();
  EXPECT_FALSE(platform::AlertView::visibleAlertView()) << "told twice: " << shownAlertMessage();
  EXPECT_FALSE(app.isShowing(homeScreen())) << app.textsForMessage();
  EXPECT_TRUE(app.shows("Harbour Tech Festival")) << app.textsForMessage();
  const int begunOnceHeld = waits.begunSince();
  EXPECT_GE(begunOnceHeld, 1);

  ASSERT_TRUE(app.tap("Harbour Tech Festival")) << app.textsForMessage();
  ASSERT_TRUE(app.waitUntil([] { return shownAlertMessage() == kFestivalDataHeld; })) << app.textsForMessage();
  EXPECT_EQ(waits.begunSince(), begunOnceHeld) << "the guide's database was waited for again";
  EXPECT_LE(waits.onMainThreadSince(), kLongestWaitMilliseconds);
}

// The person answers the alert the moment it shows, before the guide's opening has ended: the opening that
// found the hold does not tell them a second time.
TEST_P(HeldFileJourney, AnAlertAnsweredAtOnceIsNotFollowedByTheSameAlert) {
  launchWithTheFestival();
  support::ForeignSQLiteLock holder(app.home() / "Documents" / "harbourfest" / "guide.db");
  ASSERT_TRUE(holder.held());

  ASSERT_TRUE(app.tap("Harbour Tech Festival")) << app.textsForMessage();
  int answered = 0;
  ASSERT_TRUE(app.waitUntil([&] {
    auto alert = platform::AlertView::visibleAlertView();
    if (!alert || alert->message() != kFestivalDataHeld) return false;
    alert->dismissWithClickedButtonIndexAnimated(0, false);
    ++answered;
    return true;
  })) << app.textsForMessage();
  ASSERT_TRUE(openingEnded()) << app.textsForMessage();
  EXPECT_EQ(answered, 1);
  EXPECT_FALSE(platform::AlertView::visibleAlertView()) << "told again: " << shownAlertMessage();
  EXPECT_TRUE(app.shows("Harbour Tech Festival")) << app.textsForMessage();
}

// A link into the festival while its database is held: the person is told, and no screen of the guide
// opens to say it has nothing.
TEST_P(HeldFileJourney, ALinkIntoAGuideWhoseDatabaseIsHeldOpensNoScreenOfIt) {
  launchWithTheFestival();
  support::ForeignSQLiteLock holder(app.home() / "Documents" / "harbourfest" / "guide.db");
  ASSERT_TRUE(holder.held());

  ASSERT_TRUE(app.openLink("kestroval://guide/101/schedule"));
  ASSERT_TRUE(app.waitUntil([] { return shownAlertMessage() == kFestivalDataHeld; })) << app.textsForMessage();
  ASSERT_TRUE(app.tap("OK")) << app.textsForMessage();
  app.settle();
  EXPECT_FALSE(platform::AlertView::visibleAlertView()) << "told twice: " << shownAlertMessage();
  EXPECT_FALSE(app.isShowing("ScheduleViewController")) << app.textsForMessage();
  EXPECT_FALSE(app.shows("No events here yet")) << app.textsForMessage();
  EXPECT_TRUE(app.shows("Harbour Tech Festival")) << app.textsForMessage();
}

// The single-guide build whose guide's database another program holds at the launch: its opening waits
// for it once, a quarter of a second at most, and says so.
TEST_P(HeldFileJourney, TheSingleGuideBuildWithItsDatabaseHeldComesUpAtOnceAndSaysWhy) {
  app.useBuild("harbourfest");
  app.launch();
  app.quitAndLaunchAgain();
  ASSERT_TRUE(fs::is_regular_file(app.home() / "Documents" / "harbourfest" / "guide.db"));
  if (platform::AlertView::visibleAlertView()) {
    ASSERT_TRUE(app.tap("OK")) << app.textsForMessage();
  }
  const fs::path festivalDatabase = app.home() / "Documents" / "harbourfest" / "guide.db";
  support::ForeignSQLiteLock holder(festivalDatabase);
  ASSERT_TRUE(holder.held());
  const CountedWaits waits(festivalDatabase);
  app.quitAndLaunchAgain();
  ASSERT_TRUE(app.waitUntil([] { return shownAlertMessage() == kFestivalDataHeld; })) << app.textsForMessage();
  EXPECT_LE(waits.begunSince(), 2) << "the guide's database was waited for more than the first statements";
  EXPECT_LE(waits.onMainThreadSince(), kLongestWaitMilliseconds);
  // Under the alert, with no guide list behind it, the screen says the same.
  ASSERT_TRUE(app.tap("OK")) << app.textsForMessage();
  EXPECT_TRUE(app.shows(kFestivalDataHeld)) << app.textsForMessage();
  EXPECT_FALSE(app.shows("Something went wrong")) << app.textsForMessage();
}

// A screen of the festival a person reaches while the festival is open: by its menu item (the phone's
// home, the tablet's left menu) or by a link.
struct HeldGuideScreen {
  const char* name;
  const char* menuItem;  // none: reached by the link
  const char* link;
  const char* controller;
};

const HeldGuideScreen kHeldGuideScreens[] = {
    {"Schedule", "Schedule", nullptr, "ScheduleViewController"},
    {"Speakers", "Speakers", nullptr, "PoisViewController"},
    {"Exhibitors", "Exhibitors", nullptr, "PoisViewController"},
    {"Maps", "Maps", nullptr, "KTMapsViewController"},
    {"SessionByLink", nullptr, "kestroval://guide/101/event/?id=101001", "EventViewController"},
};

// What the guide's screens say when they have nothing: never said of a guide whose data cannot be read.
const char* const kSaidOfNothing[] = {"No events here yet", "Add sessions from the schedule", "Add one now",
                                      "Something went wrong"};

std::string guideHome(const ComposedApplication& app) {
  return app.isTablet() ? "LeftMenuViewController" : "MenuViewController";
}

// The festival's home is showing: another program takes the festival's database (its lock is held before
// this returns), the person goes to the screen, and the festival's alert shows; it is answered.
void takeTheFestivalAndGoTo(ComposedApplication& app, const HeldGuideScreen& screen,
                            std::unique_ptr<support::ForeignSQLiteLock>& holder, const std::string& picture) {
  ASSERT_TRUE(app.waitForScreen(guideHome(app))) << app.textsForMessage();
  if (!app.isTablet() && app.waitFor("Pull down to search this guide", 1)) {
    ASSERT_TRUE(app.tapPoint(app.window()->bounds().size.width - 20, 20));
  }
  app.settle();
  std::optional<platform::VisibleText> item;
  if (screen.menuItem) {
    item = platform::ScreenText::find(screen.menuItem);
    ASSERT_TRUE(item) << app.textsForMessage();
  }
  // Nothing of the run runs between the lock and the tap: the tap's own statements are the first to meet it.
  holder = exetest::holdWhenFree(app, app.home() / "Documents" / "harbourfest" / "guide.db");
  ASSERT_TRUE(holder->held());
  if (item) {
    platform::Touches::tap(*item->window, {item->visibleFrame.midX(), item->visibleFrame.midY()});
  } else {
    ASSERT_TRUE(kestroval::ApplicationMain::openLinkFromOutside(app.delegate(), screen.link));
  }
  ASSERT_TRUE(app.waitUntil([] { return shownAlertMessage() == kFestivalDataHeld; })) << app.textsForMessage();
  EXPECT_EQ(platform::AlertView::visibleAlertView()->title(), "Guide Data Not Available");
  if (auto shot = app.capture()) support::keepSnapshot(*shot, picture + "-alert.png");
  ASSERT_TRUE(app.tap("OK")) << app.textsForMessage();
  app.settle();
}

// Told once, and no screen of the festival on view, neither the one gone to nor its home.
void expectNoScreenOfTheFestival(ComposedApplication& app, const HeldGuideScreen& screen, const std::string& picture) {
  EXPECT_FALSE(platform::AlertView::visibleAlertView()) << "told twice: " << shownAlertMessage();
  EXPECT_FALSE(app.isShowing(screen.controller)) << app.textsForMessage();
  EXPECT_FALSE(app.isShowing(guideHome(app))) << app.textsForMessage();
  for (const char* nothing : kSaidOfNothing) {
    EXPECT_FALSE(app.shows(nothing)) << nothing << " on view: " << app.textsForMessage();
  }
  EXPECT_FALSE(kestroval::GuideDataManager::sharedGuideDataManager().guideIsLoaded());
  if (auto shot = app.capture()) support::keepSnapshot(*shot, picture + ".png");
}

// The festival open, then taken by another program (the holder has its lock before the next tap): the tap
// tells the person once, and after the alert no screen of the festival shows it as empty. The festival is
// left for the guide list, where the other guide opens and a link into the festival stops at the alert.
TEST_P(HeldFileJourney, AGuideTakenWhileOpenIsLeftForTheGuideListNeverShownEmpty) {
  for (const HeldGuideScreen& screen : kHeldGuideScreens) {
    SCOPED_TRACE(screen.name);
    const std::string picture = std::string("held-open-guide-") + deviceName(GetParam()) + "-" + screen.name;
    ComposedApplication held(GetParam());
    ASSERT_TRUE(held.installDemoGuide("harbourfest"));
    ASSERT_TRUE(held.installDemoGuide("summit-kyoto"));
    held.launch();
    if (held.waitFor("Skip", 1)) {
      ASSERT_TRUE(held.tap("Skip")) << held.textsForMessage();
    }
    ASSERT_TRUE(held.tap("Harbour Tech Festival")) << held.textsForMessage();
    std::unique_ptr<support::ForeignSQLiteLock> holder;
    takeTheFestivalAndGoTo(held, screen, holder, picture);
    if (HasFatalFailure()) return;
    expectNoScreenOfTheFestival(held, screen, picture);
    EXPECT_TRUE(held.isShowing(guideList(held))) << held.textsForMessage();

    // A link into the festival stops at the alert.
    ASSERT_TRUE(held.openLink(screen.link ? screen.link : "kestroval://guide/101/schedule/"));
    ASSERT_TRUE(held.waitUntil([] { return shownAlertMessage() == kFestivalDataHeld; })) << held.textsForMessage();
    ASSERT_TRUE(held.tap("OK")) << held.textsForMessage();
    held.settle();
    expectNoScreenOfTheFestival(held, screen, picture + "-link");
    EXPECT_TRUE(held.isShowing(guideList(held))) << held.textsForMessage();

    // The other guide opens.
    ASSERT_TRUE(held.tap("Kyoto Mobile Summit")) << held.textsForMessage();
    ASSERT_TRUE(held.waitForScreen(guideHome(held))) << held.textsForMessage();
    auto open = kestroval::GuideDataManager::sharedGuideDataManager().currentGuide();
    ASSERT_TRUE(open);
    EXPECT_EQ(open->guideId(), 103);
  }
}

// The single-guide build, its guide open, then taken by another program: after the alert the screen says
// what the alert said under a titled bar, as when the guide was held before the launch.
TEST_P(HeldFileJourney, TheSingleGuideBuildTakenWhileOpenSaysWhyUnderItsBar) {
  for (const HeldGuideScreen& screen : kHeldGuideScreens) {
    SCOPED_TRACE(screen.name);
    const std::string picture = std::string("held-single-guide-") + deviceName(GetParam()) + "-" + screen.name;
    ComposedApplication held(GetParam());
    held.useBuild("harbourfest");
    held.launch();
    std::unique_ptr<support::ForeignSQLiteLock> holder;
    takeTheFestivalAndGoTo(held, screen, holder, picture);
    if (HasFatalFailure()) return;
    expectNoScreenOfTheFestival(held, screen, picture);
    EXPECT_TRUE(held.isShowing("GuideUnavailableViewController")) << held.textsForMessage();
    EXPECT_TRUE(held.shows(kFestivalDataHeld)) << held.textsForMessage();
    EXPECT_TRUE(held.shows("Guide Data Not Available")) << held.textsForMessage();
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, HeldFileJourney,
                         ::testing::Values(Placement{Device::Phone, support::ScratchFileSystem::TemporaryFolder},
                                           Placement{Device::Tablet, support::ScratchFileSystem::TemporaryFolder},
                                           Placement{Device::Phone, support::ScratchFileSystem::Btrfs},
                                           Placement{Device::Tablet, support::ScratchFileSystem::Btrfs}),
                         [](const ::testing::TestParamInfo<Placement>& info) {
                           return std::string(deviceName(info.param.device)) +
                                  (info.param.fileSystem == support::ScratchFileSystem::Btrfs ? "OnBtrfs" : "");
                         });

}  // namespace
