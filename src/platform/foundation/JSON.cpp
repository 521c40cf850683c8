#include "platform/foundation/JSON.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace platform {

namespace {

bool nestingWithinLimit(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJSONDepth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

bool integral(double d) {
  return std::isfinite(d) && d == std::trunc(d) && d >= static_cast<double>(std::numeric_limits<int64_t>::min()) &&
         d < static_cast<double>(std::numeric_limits<int64_t>::max());
}

bool needsNormalising(const Value& v) {
  if (v.is_number_float()) return true;
  if (v.is_structured()) {
    for (const auto& item : v) {
      if (needsNormalising(item)) return true;
    }
  }
  return false;
}

Value normalised(const Value& v) {
  if (v.is_number_float()) {
    double d = v.get<double>();
    if (integral(d)) return static_cast<int64_t>(d);
    if (!std::isfinite(d)) return nullptr;
    return v;
  }
  if (v.is_object()) {
    Value out = Value::object();
    for (auto it = v.begin(); it != v.end(); ++it) out[it.key()] = normalised(it.value());
    return out;
  }
  if (v.is_array()) {
    Value out = Value::array();
    for (const auto& item : v) out.push_back(normalised(item));
    return out;
  }
  return v;
}

}  // namespace

std::optional<Value> parseJSON(std::string_view text) {
  if (!nestingWithinLimit(text)) return std::nullopt;
  Value value = Value::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

std::string writeJSON(const Value& value, JSONStyle style) {
  int indent = style == JSONStyle::pretty ? 2 : -1;
  if (needsNormalising(value)) return normalised(value).dump(indent, ' ', false, Value::error_handler_t::replace);
  return value.dump(indent, ' ', false, Value::error_handler_t::replace);
}

}  // namespace platform
