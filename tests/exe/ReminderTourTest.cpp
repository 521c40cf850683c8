// Reminders in the executable itself, on a clock started where the demo's events are (--clock): one set
// about a minute ahead comes as the reminder alert while the run goes on (tests/exe/reminder.tour and
// reminder-tablet.tour), and one whose time passes while the application is closed comes once, at the
// next launch on the same home (reminder-next-launch.tour), and not at the launch after
// (reminder-shown-once.tour).
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "ExecutableRun.h"
#include "SnapshotProbe.h"
#include "support/TempSandbox.h"

namespace {

using exetest::expectTourStops;
using exetest::TourStop;

// 75 seconds before the Harbour Evening Social's ten-minute reminder (03:50 UTC).
const char* const kBeforeTheSocialsReminder = "2026-05-13T03:48:45Z";
// Five minutes after the Night Owls Meetup's reminder (08:20 UTC), five before the meetup.
const char* const kAfterTheMeetupsReminder = "2026-05-13T08:25:00Z";
const char* const kAMinuteLater = "2026-05-13T08:26:00Z";
// The first run waits up to 90 seconds for its alert, after a download.
constexpr double kReminderRunSeconds = 240;

// Every run of one device on one home, snapshots in folders beside it under `root`.
void expectRemindersOn(const std::filesystem::path& root, bool tablet) {
  const auto home = root / "kestroval";
  const std::string prefix = tablet ? "tablet-" : "";
  std::vector<std::string> device;
  if (tablet) device.push_back("--tablet");
  auto withClock = [&](const char* instant) {
    std::vector<std::string> options = device;
    options.insert(options.end(), {"--clock", instant});
    return options;
  };

  auto first = root / "first";
  auto result = exetest::runTour(tablet ? "reminder-tablet.tour" : "reminder.tour", home, first,
                                 withClock(kBeforeTheSocialsReminder), std::nullopt, kReminderRunSeconds);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectTourStops(first, {{(prefix + "reminder-set").c_str(), {"Harbour Evening Social", "Remove from My Schedule"}, {"Reminder"}},
                          {(prefix + "reminder-alert").c_str(), {"Reminder", "Close", "View"}, {}},
                          {(prefix + "reminder-later-set").c_str(), {"Night Owls Meetup", "Remove from My Schedule"}, {"Reminder"}}});
  bool named = false;
  const exetest::SnapshotProbe alert(first, prefix + "reminder-alert");
  for (const auto& text : alert.texts())
    named |= text.find("Harbour Evening Social") != std::string::npos;
  EXPECT_TRUE(named) << "the alert names the social";

  auto next = root / "next";
  result = exetest::runTour("reminder-next-launch.tour", home, next, withClock(kAfterTheMeetupsReminder));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectTourStops(next, {{"next-launch-alert", {"Reminder", "Close", "View"}, {}},
                         {"next-launch-event", {"Night Owls Meetup"}, {"Reminder"}}});

  auto once = root / "once";
  result = exetest::runTour("reminder-shown-once.tour", home, once, withClock(kAMinuteLater));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectTourStops(once, {{"shown-once", {}, {"Reminder", "View"}}});
}

// The phone's runs and the tablet's go side by side: most of their time is a wait for the clock.
TEST(ReminderTour, OnAPhoneAndATabletAReminderComesAtItsTimeAndOneDueWhileClosedComesOnceAtTheNextLaunch) {
  support::TempSandbox sandbox;
  auto tablet = std::async(std::launch::async, [root = sandbox.home() / "tablet"] {
    SCOPED_TRACE("tablet");
    expectRemindersOn(root, true);
  });
  {
    SCOPED_TRACE("phone");
    expectRemindersOn(sandbox.home() / "phone", false);
  }
  tablet.get();
}

}  // namespace
