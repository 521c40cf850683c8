#pragma once
// Numbers read from the texts that records keep as stored: the leading number of the text, 0 without one.
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace kestroval::internal {

// Read as a single-precision number and widened again, as coordinates and relative sizes are.
inline double floatFromText(const std::optional<std::string>& text) {
  return text ? static_cast<double>(static_cast<float>(platform::parseLeadingDouble(*text))) : 0.0;
}

inline long long integerFromText(const std::optional<std::string>& text) {
  return text ? platform::parseLeadingInteger(*text) : 0;
}

}  // namespace kestroval::internal
