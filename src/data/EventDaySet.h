#pragma once
// The days on which a set of events is listed, gathered from the rows of the day-list query. It answers
// what ScheduleDay's parsing and daysOfEvent answer, but asks the calendar once per calendar day instead of
// several times per row: on a day without a clock change a stored "yyyy-MM-dd HH:mm:ss" text is that day's
// first moment plus the seconds its clock shows. Texts of any other form, and days with a clock change,
// take ScheduleDay's own path.
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/ScheduleDay.h"

namespace kestroval {

class EventDaySet {
 public:
  explicit EventDaySet(const ScheduleDay& schedule) : schedule_(schedule) {}

  // One row: the "yyyy-MM-dd" texts of the event's start and end as SQLite's strftime gives them, and the
  // stored start and end texts. A row without a start day adds nothing; a row whose times do not parse adds
  // its start day alone.
  void addRow(const std::optional<std::string>& startDayText, const std::optional<std::string>& endDayText,
              const std::optional<std::string>& startText, const std::optional<std::string>& endText);
  std::vector<platform::Date> days() const { return {days_.begin(), days_.end()}; }

 private:
  struct WallClock {
    int dayNumber;  // days since 1970-01-01 in the proleptic Gregorian calendar
    int seconds;    // since the start of that day by the clock
  };
  static std::optional<WallClock> parseStoredText(std::string_view text);

  platform::Date firstMomentOfDay(int dayNumber);
  // 86,400 s long, its clock starting at 00:00: no clock change that day.
  bool isPlainDay(int dayNumber);
  // ScheduleDay::addDays(first moment of a plain day, days).
  platform::Date addDays(int plainDayNumber, int days);
  void addRowByCalendar(const std::string& startDayText, const std::optional<std::string>& endDayText,
                        const std::optional<std::string>& startText, const std::optional<std::string>& endText);

  const ScheduleDay& schedule_;
  std::unordered_map<int, std::optional<platform::Date>> firstMoments_;
  std::set<platform::Date> days_;
};

}  // namespace kestroval
