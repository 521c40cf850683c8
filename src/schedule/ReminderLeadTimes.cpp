/*
 * Offers lead times in seconds and prints given ones in milliseconds, so the two halves use
 * different units. The list of choices is picked by how far ahead the start is, while leadTimeText
 * tries weeks, then days, and splits what is shorter into hours and minutes.
 */
#include "schedule/ReminderLeadTimes.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/StringFormat.h"

namespace kestroval {

namespace {

struct TimedChoice {
  int number;
  const char* unitKey;
  int seconds;
};

constexpr TimedChoice k10Minutes{10, "MINUTES_PLURAL", 600};
constexpr TimedChoice k15Minutes{15, "MINUTES_PLURAL", 900};
constexpr TimedChoice k30Minutes{30, "MINUTES_PLURAL", 1800};
constexpr TimedChoice k1Hour{1, "HOUR_SINGLE", 3600};
constexpr TimedChoice k1Day{1, "DAY_SINGLE", 86400};
constexpr TimedChoice k1Week{1, "WEEK_SINGLE", 604800};
constexpr TimedChoice k2Weeks{2, "WEEKS_PLURAL", 1209600};

constexpr double kDay = 86400;
constexpr double kWeek = 604800;
constexpr double kTwoWeeks = 1209600;

constexpr int64_t kMinuteMs = 60000;
constexpr int64_t kHourMs = 3600000;
constexpr int64_t kDayMs = 86400000;
constexpr int64_t kWeekMs = 604800000;

std::string countWithUnit(int64_t number, const char* unitKey) {
  return std::to_string(number) + " " + platform::localizedString(unitKey);
}

}  // namespace

std::string ReminderLeadTimes::timedTitle(int number, const char* unitKey) { return countWithUnit(number, unitKey); }

std::vector<ReminderChoice> ReminderLeadTimes::choicesForSecondsUntilStart(double x, bool tablet) {
  std::vector<TimedChoice> timed;
  // The limits are inclusive, and an event that has begun falls in this case too: 86400 s ahead
  // stops at one hour, 86401 s adds one day.
  if (x <= kDay) {
    timed = {k10Minutes, k15Minutes, k30Minutes, k1Hour};
  } else if (x <= kWeek) {
    timed = {k10Minutes, k15Minutes, k30Minutes, k1Hour, k1Day};
  } else if (x <= kTwoWeeks) {
    timed = {k10Minutes, k15Minutes, k30Minutes, k1Hour, k1Day, k1Week};
  } else {
    // Beyond two weeks the list gains the two-week choice and leaves out 15 and 30 minutes.
    timed = {k10Minutes, k1Hour, k1Day, k1Week, k2Weeks};
  }
  std::vector<ReminderChoice> choices;
  for (const auto& choice : timed) {
    choices.push_back({timedTitle(choice.number, choice.unitKey), ReminderChoice::Kind::Timed, choice.seconds});
  }
  const ReminderChoice none{platform::localizedString("EVENT_REMINDER_NONE"), ReminderChoice::Kind::None, 0};
  choices.push_back(none);
  choices.push_back({platform::localizedString("OTHER_REMINDER_NOTIFICATIONS"), ReminderChoice::Kind::Other, 0});
  // Carries the same kind and 0 seconds as the first none, so either one leads to the same result.
  if (tablet) choices.push_back(none);
  return choices;
}

std::string ReminderLeadTimes::leadTimeText(int64_t p) {
  if (p >= kWeekMs) return countWithUnit(p / kWeekMs, p < 2 * kWeekMs ? "WEEK" : "WEEKS");
  // Whole units are printed and the rest is dropped: 129600000 ms, a day and a half, gives 1 with
  // DAY.
  if (p >= kDayMs) return countWithUnit(p / kDayMs, p < 2 * kDayMs ? "DAY" : "DAYS");
  if (p < kHourMs) {
    const int64_t minutes = p / kMinuteMs;
    // Less than a minute gives 0 with the singular key, as for 30000 ms.
    return countWithUnit(minutes, minutes <= 1 ? "MINUTES_SINGLE" : "MINUTES_PLURAL");
  }
  const int64_t hours = p / kHourMs;
  // For 5400000 ms, hours is 1 and minutes is 90 - 60 = 30, which picks HOUR_SINGLE_MINUTE_PLURAL.
  const int64_t minutes = p / kMinuteMs - 60 * hours;
  // Leftover seconds are already dropped, so 3630000 ms is printed as one hour.
  if (minutes == 0) return countWithUnit(hours, p < 2 * kHourMs ? "HOUR_SINGLE" : "HOUR_PLURAL");
  const char* key = hours == 1 ? (minutes == 1 ? "HOUR_SINGLE_MINUTE_SINGLE" : "HOUR_SINGLE_MINUTE_PLURAL")
                               : (minutes == 1 ? "HOUR_PLURAL_MINUTE_SINGLE" : "HOUR_PLURAL_MINUTE_PLURAL");
  return platform::stringWithLocalizedFormat(platform::localizedString(key), {hours, minutes});
}

}  // namespace kestroval
