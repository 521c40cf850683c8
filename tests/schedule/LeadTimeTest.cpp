/*
 * Checks the reminder lead times as pure calculations: which choices are offered for a given
 * number of seconds until the start, and how a stored lead time in milliseconds is put into words.
 */
#include <gtest/gtest.h>

#include "platform/foundation/LocalizedString.h"
#include "schedule/ReminderLeadTimes.h"
#include "support/TempSandbox.h"

namespace {

using kestroval::ReminderChoice;
using kestroval::ReminderLeadTimes;

// The other choice becomes -1 so that a whole list, its order included, can be compared in one
// step.
std::vector<int> secondsOf(const std::vector<ReminderChoice>& choices) {
  std::vector<int> seconds;
  for (const auto& c : choices) seconds.push_back(c.kind == ReminderChoice::Kind::Other ? -1 : c.seconds);
  return seconds;
}

TEST(ReminderLeadTimes, TheSheetOffersTheLeadTimesThatFitBeforeTheStart) {
  support::TempSandbox sandbox;
  struct Case {
    double untilStart;
    std::vector<int> seconds;  // -1: the other choice
  };
  // A day or more is offered only when strictly more time than that remains: 86400 is missing at
  // 86400 and present at 86401. Past two weeks, the two-week choice comes in and 900 and 1800 drop
  // out.
  const Case cases[] = {
      {-600, {600, 900, 1800, 3600, 0, -1}},
      {86400, {600, 900, 1800, 3600, 0, -1}},
      {86401, {600, 900, 1800, 3600, 86400, 0, -1}},
      {604800, {600, 900, 1800, 3600, 86400, 0, -1}},
      {604801, {600, 900, 1800, 3600, 86400, 604800, 0, -1}},
      {1209600, {600, 900, 1800, 3600, 86400, 604800, 0, -1}},
      {1209601, {600, 3600, 86400, 604800, 1209600, 0, -1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(secondsOf(ReminderLeadTimes::choicesForSecondsUntilStart(c.untilStart, false)), c.seconds) << c.untilStart;
  }
  auto tablet = ReminderLeadTimes::choicesForSecondsUntilStart(100, true);
  ASSERT_EQ(tablet.size(), 7u);
  EXPECT_EQ(tablet.back().kind, ReminderChoice::Kind::None);
  EXPECT_EQ(tablet.back().title, platform::localizedString("EVENT_REMINDER_NONE"));
  // 2e6 seconds is beyond two weeks, so index 4 is 1209600 and index 6 is the other choice.
  auto phone = ReminderLeadTimes::choicesForSecondsUntilStart(2e6, false);
  EXPECT_EQ(phone[0].title, "10 " + platform::localizedString("MINUTES_PLURAL"));
  EXPECT_EQ(phone[4].title, "2 " + platform::localizedString("WEEKS_PLURAL"));
  EXPECT_EQ(phone[6].title, platform::localizedString("OTHER_REMINDER_NOTIFICATIONS"));
}

TEST(ReminderLeadTimes, TheRowShowsTheLeadTimeInItsLargestUnit) {
  support::TempSandbox sandbox;
  auto l = [](const char* key) { return platform::localizedString(key); };
  struct Case {
    int64_t prior;
    std::string expected;
  };
  // Only hours carry a remainder: 5400000 is 90 minutes and keeps its 30, while 864000000 is ten
  // days and shows one week. Less than a minute rounds down to 0.
  const Case cases[] = {
      {30000, "0 " + l("MINUTES_SINGLE")},
      {60000, "1 " + l("MINUTES_SINGLE")},
      {600000, "10 " + l("MINUTES_PLURAL")},
      {3600000, "1 " + l("HOUR_SINGLE")},
      {7200000, "2 " + l("HOUR_PLURAL")},
      {5400000, "1 hour 30 minutes"},
      {7260000, "2 hours 1 minute"},
      {3660000, "1 hour 1 minute"},
      {86400000, "1 " + l("DAY")},
      {172800000, "2 " + l("DAYS")},
      {604800000, "1 " + l("WEEK")},
      {864000000, "1 " + l("WEEK")},
      {1209600000, "2 " + l("WEEKS")},
  };
  for (const auto& c : cases) EXPECT_EQ(ReminderLeadTimes::leadTimeText(c.prior), c.expected) << c.prior;
}

}  // namespace
