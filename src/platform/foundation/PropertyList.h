#pragma once
// Property lists (XML or binary, read with libplist) as Values.
//
// Mapping both ways: dictionary <-> object, array <-> array, string <-> string, boolean <-> bool,
// integer <-> signed 64-bit integer, real <-> double, data <-> binary. Reading only: a date becomes its
// seconds since 1970 as a double, a UID its integer. Writing: null has no property-list form and is left
// out (a key holding null is dropped, as is a null element of an array); an unsigned integer above the
// signed 64-bit range is written as a real.
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform {

class PropertyList {
 public:
  // No value for anything that is not a complete, well-formed property list (empty, truncated, garbage, a
  // dictionary key holding a NUL character).
  static std::optional<Value> read(std::string_view bytes);
  // No value when the root itself is null.
  static std::optional<std::string> writeBinary(const Value& value);
};

}  // namespace platform
