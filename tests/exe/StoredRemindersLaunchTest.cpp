// The reminders kept in the home (Library/LocalNotifications.json) come back at the next launch: an entry
// of another shape than the schedule writes is skipped and logged, and however many came due while the
// application was closed, the launch reaches its first screen and shows the newest few.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/KTAppManager.h"
#include "platform/foundation/Log.h"
#include "support/composed/ComposedApplication.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// One entry as the scheduler keeps it: due an hour ago, for an event that starts in an hour.
json dueEntry(double now, double firedAgo, const std::string& body, const json& userInfo, bool withUserInfo = true) {
  json entry = {{"fireDate", now - firedAgo}, {"alertBody", body}, {"soundName", "default"}, {"hasAction", true}};
  if (withUserInfo) entry["userInfo"] = userInfo;
  return entry;
}

json reminderOf(int eventId, double startsAt) {
  return {{"eventId", eventId}, {"conventionId", 101}, {"eventStartTime", startsAt}};
}

void writeReminders(const support::ComposedApplication& app, const json& list) {
  fs::create_directories(app.home() / "Library");
  std::ofstream(app.home() / "Library" / "LocalNotifications.json") << list.dump();
}

bool logged(const std::string& part) {
  auto lines = platform::Log::breadcrumbs();
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

// The reminder alerts waiting for an answer, oldest first.
std::vector<std::string> reminderAlerts() {
  std::vector<std::string> bodies;
  for (const auto& pending : kestroval::KTAppManager::sharedManager().notificationStack()) {
    if (pending.tag == kestroval::KTAppManager::kLocalNotificationAlertTag) bodies.push_back(pending.localNotification.alertBody);
  }
  return bodies;
}

// A person answers each alert with "Close"; the alerts shown are few, so this ends.
void closeAlerts(support::ComposedApplication& app) {
  for (int answered = 0; !reminderAlerts().empty() && answered < 10; ++answered) ASSERT_TRUE(app.tap("Close")) << app.textsForMessage();
  EXPECT_TRUE(reminderAlerts().empty());
}

TEST(StoredRemindersLaunch, AReminderOfAnotherShapeIsSkippedAndLoggedAndTheLaunchGoesOn) {
  struct Case {
    const char* name;
    json userInfo;
    bool withUserInfo;
    const char* logLine;
  };
  const Case cases[] = {
      {"without user info", nullptr, false, "names no event and guide"},
      {"null user info", nullptr, true, "names no event and guide"},
      {"a list", json::array({1, 2}), true, "of another shape"},
      {"a text", "eventId", true, "of another shape"},
      {"ids of another kind", {{"eventId", json::array()}, {"conventionId", {{"a", 1}}}}, true, "names no event and guide"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    support::ComposedApplication app;
    platform::Log::clear();
    const double now = app.clock().now();
    writeReminders(app, json::array({dueEntry(now, 3600, "Hostile", c.userInfo, c.withUserInfo),
                                     dueEntry(now, 60, "Keynote starts soon", reminderOf(1, now + 600))}));
    app.launch();
    EXPECT_TRUE(logged(c.logLine));
    // The well-formed reminder beside it still comes, over the first screen.
    EXPECT_EQ(reminderAlerts(), std::vector<std::string>{"Keynote starts soon"});
    closeAlerts(app);
    EXPECT_TRUE(app.waitFor("Skip")) << app.textsForMessage();
  }
}

TEST(StoredRemindersLaunch, ManyDueRemindersShowAsTheNewestFewAndLeaveTheFile) {
  support::ComposedApplication app;
  const double now = app.clock().now();
  constexpr int kDue = 20000;
  json list = json::array();
  for (int i = 0; i < kDue; ++i) {
    // Reminder i fired kDue - i seconds ago: the last is the newest.
    list.push_back(dueEntry(now, kDue - i, "Session " + std::to_string(i), reminderOf(i + 1, now + 3600)));
  }
  writeReminders(app, list);
  app.launch();
  EXPECT_EQ(reminderAlerts(), (std::vector<std::string>{"Session 19997", "Session 19998", "Session 19999"}));
  closeAlerts(app);
  EXPECT_TRUE(app.waitFor("Skip")) << app.textsForMessage();
  std::ifstream kept(app.home() / "Library" / "LocalNotifications.json");
  EXPECT_EQ(json::parse(kept), json::array());
}

// A reminders file far larger than the scheduler ever writes (a sparse gigabyte) is not read: it is kept
// aside beside the home's other files, and the launch goes on at once with no reminders.
TEST(StoredRemindersLaunch, AnOversizedRemindersFileIsKeptAsideUnread) {
  support::ComposedApplication app;
  platform::Log::clear();
  const double now = app.clock().now();
  writeReminders(app, json::array({dueEntry(now, 60, "Keynote starts soon", reminderOf(1, now + 600))}));
  const auto file = app.home() / "Library" / "LocalNotifications.json";
  const auto gigabyte = std::uintmax_t(1) << 30;
  fs::resize_file(file, gigabyte);
  app.launch();
  EXPECT_TRUE(app.waitFor("Skip")) << app.textsForMessage();
  EXPECT_TRUE(reminderAlerts().empty());
  EXPECT_TRUE(logged("too large")) << "the person's log says what became of the file";
  auto aside = file;
  aside += ".too-large";
  ASSERT_TRUE(fs::exists(aside));
  EXPECT_EQ(fs::file_size(aside), gigabyte);
  std::ifstream kept(file);
  EXPECT_EQ(json::parse(kept), json::array());
}

}  // namespace
