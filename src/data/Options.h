#pragma once
// One row of "kestroval_options": a guide option by name.
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace kestroval {

class ResultSet;

struct Options {
  int id = 0;
  std::optional<std::string> key;
  std::optional<std::string> value;

  Options() = default;
  explicit Options(const platform::Value& info);
  static platform::Value dictionaryFromResultSet(const ResultSet& rows);
  static Options modelFromResultSet(const ResultSet& rows);
};

}  // namespace kestroval
