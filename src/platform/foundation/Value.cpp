#include "platform/foundation/Value.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

namespace platform {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string numberText(const Value& v) {
  if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
  if (v.is_number_unsigned()) return std::to_string(v.get<uint64_t>());
  double d = v.get<double>();
  if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) {
    return std::to_string(static_cast<int64_t>(d));
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g", d);
  return buf;
}

const Value* find(const Value& dict, std::string_view key) {
  if (!dict.is_object()) return nullptr;
  auto it = dict.find(key);
  if (it == dict.end()) return nullptr;
  return &*it;
}

}  // namespace

int64_t parseLeadingInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t result = 0;
  bool overflow = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    int digit = text[i] - '0';
    if (result > (std::numeric_limits<int64_t>::max() - digit) / 10) {
      overflow = true;
      break;
    }
    result = result * 10 + digit;
  }
  if (overflow) return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  return negative ? -result : result;
}

double parseLeadingDouble(std::string_view text) {
  std::string copy(text);
  const char* begin = copy.c_str();
  char* end = nullptr;
  errno = 0;
  double d = std::strtod(begin, &end);
  if (end == begin || !std::isfinite(d)) return 0.0;
  return d;
}

bool parseBoolText(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  while (i < text.size() && text[i] == '0') ++i;
  if (i >= text.size()) return false;
  char c = text[i];
  return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

std::string stringValue(const Value& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number()) return numberText(v);
  if (v.is_boolean()) return v.get<bool>() ? "1" : "0";
  return {};
}

int64_t integerValue(const Value& v) {
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_number_unsigned()) return static_cast<int64_t>(v.get<uint64_t>());
  if (v.is_number_float()) {
    double d = v.get<double>();
    if (!std::isfinite(d)) return 0;
    if (d >= 9.2e18) return std::numeric_limits<int64_t>::max();
    if (d <= -9.2e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
  }
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  if (v.is_string()) return parseLeadingInteger(v.get_ref<const std::string&>());
  return 0;
}

double doubleValue(const Value& v) {
  if (v.is_number()) return v.get<double>();
  if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
  if (v.is_string()) return parseLeadingDouble(v.get_ref<const std::string&>());
  return 0.0;
}

bool boolValue(const Value& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return v.get<double>() != 0.0;
  if (v.is_string()) return parseBoolText(v.get_ref<const std::string&>());
  return false;
}

bool hasKey(const Value& dict, std::string_view key) { return find(dict, key) != nullptr; }

bool hasNonNull(const Value& dict, std::string_view key) {
  const Value* v = find(dict, key);
  return v && !v->is_null();
}

std::string stringForKey(const Value& dict, std::string_view key) {
  const Value* v = find(dict, key);
  return v ? stringValue(*v) : std::string();
}

int64_t integerForKey(const Value& dict, std::string_view key) {
  const Value* v = find(dict, key);
  return v ? integerValue(*v) : 0;
}

double doubleForKey(const Value& dict, std::string_view key) {
  const Value* v = find(dict, key);
  return v ? doubleValue(*v) : 0.0;
}

bool boolForKey(const Value& dict, std::string_view key) {
  const Value* v = find(dict, key);
  return v ? boolValue(*v) : false;
}

}  // namespace platform
