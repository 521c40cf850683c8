#pragma once
// Record fields that may be missing: read from a dictionary, bound as NULL when absent.
#include <cstdint>
#include <optional>
#include <string>

#include "data/SQLArgument.h"
#include "platform/foundation/Value.h"

namespace kestroval::internal {

inline std::optional<int64_t> optionalInteger(const platform::Value& info, const char* key) {
  if (!platform::hasNonNull(info, key)) return std::nullopt;
  return platform::integerForKey(info, key);
}

inline std::optional<std::string> optionalText(const platform::Value& info, const char* key) {
  if (!platform::hasNonNull(info, key)) return std::nullopt;
  return platform::stringForKey(info, key);
}

inline SQLArgument numberArgument(const std::optional<int64_t>& v) {
  SQLArgument argument;
  if (v) argument = SQLArgument(static_cast<long long>(*v));
  return argument;
}

}  // namespace kestroval::internal
