#pragma once
// The postal address of a guide's venue, as its summary carries it.
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace kestroval {

struct Address {
  std::optional<std::string> street;
  std::optional<std::string> city;
  std::optional<std::string> state;
  std::optional<std::string> zip;

  // "city, state" and "street, city, state zip": the separators are written even when a part is missing.
  std::string cityStateString() const;
  std::string addressString() const;
};

}  // namespace kestroval
