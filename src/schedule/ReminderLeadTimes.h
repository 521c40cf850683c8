#pragma once
// The reminder lead times: the choices of the lead-time sheet (which ones an event gets depends on how far
// ahead it starts), each carrying its seconds so that nothing is read back from a translated title, and
// the short text of a lead time that a schedule row shows.
#include <cstdint>
#include <string>
#include <vector>

namespace kestroval {

struct ReminderChoice {
  enum class Kind { Timed, None, Other };
  std::string title;
  Kind kind = Kind::Timed;
  // Lead time of a timed choice; 0 for the none choice; unused for the other choice (picked on a dial).
  int seconds = 0;
};

class ReminderLeadTimes {
 public:
  // The count-down dial's first value for the other choice.
  static constexpr double kOtherInitialSeconds = 7200;

  // The sheet's choices, in order, for an event starting `secondsUntilStart` from now (0 or less when it
  // has begun): the timed ones that fit, then none and other; a tablet gets a second none at the end.
  static std::vector<ReminderChoice> choicesForSecondsUntilStart(double secondsUntilStart, bool tablet);
  // "10 minutes", "1 day": the number and its localised unit.
  static std::string timedTitle(int number, const char* unitKey);
  // The row's text of a lead time in milliseconds (positive).
  static std::string leadTimeText(int64_t priorMilliseconds);
};

}  // namespace kestroval
