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
#include <string>

#include "data/Database.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/ProgressOverlay.h"
#include "platform/kit/Window.h"
#include "support/ForeignSQLiteLock.h"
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

class HeldFileJourney : public ::testing::TestWithParam<Device> {
 protected:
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

INSTANTIATE_TEST_SUITE_P(Devices, HeldFileJourney, ::testing::Values(Device::Phone, Device::Tablet),
                         [](const ::testing::TestParamInfo<Device>& info) {
                           return info.param == Device::Tablet ? "Tablet" : "Phone";
                         });

}  // namespace
