/*
 * Accepts web templates that hold all three placeholders and fills them in for a tile.
 * addressForTile does not check its key; isValidTile is the separate test for that.
 */
#include "platform/maps/TileAddress.h"

namespace platform {

std::optional<TileAddress> TileAddress::fromTemplate(const std::string& addressTemplate) {
  bool web = addressTemplate.rfind("http://", 0) == 0 || addressTemplate.rfind("https://", 0) == 0;
  if (!web) return std::nullopt;
  for (const char* part : {"{z}", "{x}", "{y}"}) {
    if (addressTemplate.find(part) == std::string::npos) return std::nullopt;
  }
  return TileAddress(addressTemplate);
}

bool TileAddress::isValidTile(const TileKey& key) {
  if (key.zoom < 0 || key.zoom > 28) return false;
  // The zoom is checked first to keep the shift in range; zoom 3 gives 8, so x and y run 0 to 7.
  long long count = 1LL << key.zoom;
  return key.x >= 0 && key.y >= 0 && key.x < count && key.y < count;
}

std::string TileAddress::addressForTile(const TileKey& key) const {
  std::string out;
  out.reserve(template_.size() + 16);
  // A single pass: repeated placeholders are all filled, and other text, "{s}" included, is copied
  // unchanged.
  for (size_t i = 0; i < template_.size();) {
    if (template_.compare(i, 3, "{z}") == 0) {
      out += std::to_string(key.zoom);
      i += 3;
    } else if (template_.compare(i, 3, "{x}") == 0) {
      out += std::to_string(key.x);
      i += 3;
    } else if (template_.compare(i, 3, "{y}") == 0) {
      out += std::to_string(key.y);
      i += 3;
    } else {
      out += template_[i++];
    }
  }
  return out;
}

}  // namespace platform
