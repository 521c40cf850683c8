#pragma once
// One value bound into a statement: null, an integer, a double or a text. Every value that reaches SQLite
// travels this way; statement text holds only names written in the code.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kestroval {

class SQLArgument {
 public:
  using Storage = std::variant<std::monostate, int64_t, double, std::string>;

  SQLArgument() = default;
  SQLArgument(std::nullptr_t) {}
  SQLArgument(int v) : value_(int64_t{v}) {}
  SQLArgument(long v) : value_(int64_t{v}) {}
  SQLArgument(long long v) : value_(static_cast<int64_t>(v)) {}
  SQLArgument(bool v) : value_(int64_t{v ? 1 : 0}) {}
  SQLArgument(double v) : value_(v) {}
  SQLArgument(std::string v) : value_(std::move(v)) {}
  SQLArgument(std::string_view v) : value_(std::string(v)) {}
  SQLArgument(const char* v) {
    if (v) value_ = std::string(v);
  }
  SQLArgument(const std::optional<std::string>& v) {
    if (v) value_ = *v;
  }

  const Storage& storage() const { return value_; }

 private:
  Storage value_;
};

using SQLArguments = std::vector<SQLArgument>;

}  // namespace kestroval
