#pragma once
// Tiles kept on disk under a folder of the application's home, one file per tile, for one tile address
// template (each template gets a sub-folder named by a digest of it). The cache holds at most a number of
// bytes: storing past that removes the least recently used tiles first. A file that is not a picture is
// removed when read, so the tile is fetched again. Only tiles count: what a store stopped half way left
// (by a killed process) is removed when the cache first looks at its folder. Thread-safe.
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/maps/TileAddress.h"

namespace platform {

class TileCache {
 public:
  static constexpr int64_t kDefaultMaxBytes = 64LL * 1024 * 1024;

  TileCache(std::filesystem::path folder, const std::string& addressTemplate, int64_t maxBytes = kDefaultMaxBytes);

  // The stored bytes of a tile; none when it is not stored (a damaged file is removed and gives none).
  std::optional<std::vector<uint8_t>> read(const TileKey& key);
  // Stores a tile's bytes (atomically: a reader never sees half a file), then trims the cache.
  void store(const TileKey& key, const std::vector<uint8_t>& bytes);
  void remove(const TileKey& key);
  int64_t totalBytes();
  int64_t maxBytes() const { return maxBytes_; }
  std::filesystem::path pathForTile(const TileKey& key) const;
  const std::filesystem::path& folder() const { return folder_; }

 private:
  void scanIfNeeded();
  void trim();

  std::filesystem::path folder_;
  int64_t maxBytes_;
  std::mutex mutex_;
  bool scanned_ = false;
  int64_t total_ = 0;
};

// Whether bytes begin like a PNG or JPEG picture.
bool looksLikeTilePicture(const std::vector<uint8_t>& bytes);

}  // namespace platform
