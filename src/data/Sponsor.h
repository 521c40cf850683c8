#pragma once
// One row of "kestroval_sponsor": a banner the home menu rotates by weight.
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace kestroval {

class ResultSet;

struct Sponsor {
  int id = 0;
  std::optional<std::string> image;
  std::optional<std::string> guide_id;
  std::optional<std::string> import_id;
  std::optional<std::string> url;
  std::optional<std::string> weight;
  std::optional<std::string> deleted;
  std::optional<std::string> last_updated;

  Sponsor() = default;
  explicit Sponsor(const platform::Value& info);
  static platform::Value dictionaryFromResultSet(const ResultSet& rows);
  static Sponsor modelFromResultSet(const ResultSet& rows);
};

}  // namespace kestroval
