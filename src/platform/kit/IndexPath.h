#pragma once
// A row (or item) in a section of a table or collection view.
#include <algorithm>
#include <compare>
#include <set>
#include <string>
#include <vector>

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

// Where kept index paths (a selection) move when rows are inserted before them.
inline std::set<IndexPath> indexPathsAfterInsertions(const std::set<IndexPath>& kept, std::vector<IndexPath> inserted) {
  std::sort(inserted.begin(), inserted.end());
  std::set<IndexPath> moved;
  for (const auto& k : kept) {
    IndexPath n = k;
    for (const auto& ip : inserted)
      if (ip.section == n.section && ip.row <= n.row) ++n.row;
    moved.insert(n);
  }
  return moved;
}

// Where kept index paths move when rows are deleted; deleted ones are dropped.
inline std::set<IndexPath> indexPathsAfterDeletions(const std::set<IndexPath>& kept, const std::vector<IndexPath>& deleted) {
  std::set<IndexPath> gone(deleted.begin(), deleted.end());
  std::set<IndexPath> moved;
  for (const auto& k : kept) {
    if (gone.count(k)) continue;
    IndexPath n = k;
    for (const auto& ip : gone)
      if (ip.section == k.section && ip.row < k.row) --n.row;
    moved.insert(n);
  }
  return moved;
}

}  // namespace platform
