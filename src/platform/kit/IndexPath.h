#pragma once
// A row (or item) in a section of a table or collection view.
#include <compare>
#include <string>

namespace platform {

struct IndexPath {
  int section = 0;
  int row = 0;
  static IndexPath indexPathForRowInSection(int row, int section) { return {section, row}; }
  static IndexPath indexPathForItemInSection(int item, int section) { return {section, item}; }
  int item() const { return row; }
  auto operator<=>(const IndexPath&) const = default;
  std::string description() const { return "[" + std::to_string(section) + ", " + std::to_string(row) + "]"; }
};

}  // namespace platform
