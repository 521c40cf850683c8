#pragma once
// JSON text to and from Value. Reading never throws.
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform {

// Any JSON value (object, array or a bare scalar). None for malformed text, text that is not UTF-8,
// trailing garbage, or nesting deeper than kMaxJSONDepth (which would exhaust the stack).
inline constexpr int kMaxJSONDepth = 512;
std::optional<Value> parseJSON(std::string_view text);

enum class JSONStyle { compact, pretty };
// Numbers with no fraction are written as integers ("3", not "3.0"), as the platform writes them.
// Non-finite numbers are written as null; text that is not UTF-8 has the bad bytes replaced by U+FFFD.
// Pretty output indents by two spaces.
std::string writeJSON(const Value& value, JSONStyle style = JSONStyle::compact);

}  // namespace platform
