#pragma once
// One row of "kestroval_schedule": a track, a named and coloured group of events.
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace kestroval {

class ResultSet;

struct Schedule {
  int id = 0;
  std::optional<std::string> name;
  std::optional<std::string> scheduleDescription;
  // The track colour as hex text; empty when the track has none.
  std::optional<std::string> hexValue;
  int guide_id = 0;
  // Not read from rows.
  std::optional<std::string> color;

  Schedule() = default;
  explicit Schedule(const platform::Value& info);
  static platform::Value dictionaryFromResultSet(const ResultSet& rows);
  static Schedule modelFromResultSet(const ResultSet& rows);
  std::string description() const { return scheduleDescription.value_or(""); }
};

}  // namespace kestroval
