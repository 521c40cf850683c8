#pragma once
// An XYZ tile address template: "{z}", "{x}" and "{y}" stand for the zoom level and the tile's column
// and row (row 0 at the north edge); "{s}" is left to the server set-up and not supported. Only http and
// https templates are accepted.
#include <optional>
#include <string>

namespace platform {

struct TileKey {
  int zoom = 0;
  int x = 0;
  int y = 0;
  bool operator==(const TileKey&) const = default;
  auto operator<=>(const TileKey&) const = default;
};

class TileAddress {
 public:
  // None for an empty template, one that is not http(s), or one that lacks any of {z}, {x} and {y}.
  static std::optional<TileAddress> fromTemplate(const std::string& addressTemplate);
  std::string addressForTile(const TileKey& key) const;
  const std::string& addressTemplate() const { return template_; }
  // A tile that exists at its zoom level: 0 ≤ x, y < 2^zoom and 0 ≤ zoom ≤ 28.
  static bool isValidTile(const TileKey& key);

 private:
  explicit TileAddress(std::string addressTemplate) : template_(std::move(addressTemplate)) {}
  std::string template_;
};

}  // namespace platform
