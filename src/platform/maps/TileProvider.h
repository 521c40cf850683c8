#pragma once
// Tiles for the map views from one address template: decoded pictures kept in memory for the tiles
// drawn lately, the disk cache behind them, and fetches on worker threads (each tile at most once at a
// time) that tell the main thread when a tile has arrived. The provider of the application follows the
// settings "KTMapTileURLTemplate" (an XYZ address; none or empty: no tiles, the maps draw a graticule)
// and "KTMapTileCacheBytes" of the information property list.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "platform/maps/TileAddress.h"
#include "platform/maps/TileCache.h"

namespace platform {

class Image;
class OperationQueue;

class TileProvider : public std::enable_shared_from_this<TileProvider> {
 public:
  static constexpr size_t kMemoryTiles = 192;
  static constexpr int kMaxTileZoom = 19;

  // None when the template is not a usable address.
  static std::shared_ptr<TileProvider> create(const std::string& addressTemplate, std::filesystem::path cacheFolder,
                                              int64_t cacheBytes = TileCache::kDefaultMaxBytes);
  // The application's provider from the settings, made again when the settings changed; none without an
  // address. setSharedTemplateForTesting replaces the setting's value (empty: no tiles) until reset.
  static std::shared_ptr<TileProvider> sharedProvider();
  static void setSharedTemplate(std::optional<std::string> addressTemplate);
  ~TileProvider();

  // The picture of a tile when it is at hand (memory or disk); otherwise none, and a fetch starts.
  std::shared_ptr<Image> tileImage(const TileKey& key);
  // The picture only when it is in memory: never reads the disk or fetches.
  std::shared_ptr<Image> cachedTileImage(const TileKey& key);
  // Called on the main thread whenever a fetched tile has arrived (stored and decoded).
  int addTileListener(std::function<void(const TileKey&)> listener);
  void removeTileListener(int token);

  TileCache& cache() { return cache_; }
  const TileAddress& address() const { return address_; }
  size_t fetchesStarted() const;
  size_t fetchesInFlight() const;
  void waitUntilIdle();

  TileProvider(TileAddress address, std::filesystem::path cacheFolder, int64_t cacheBytes);

 private:
  void remember(const TileKey& key, std::shared_ptr<Image> image);
  void fetch(const TileKey& key);

  TileAddress address_;
  TileCache cache_;
  std::unique_ptr<OperationQueue> queue_;
  mutable std::mutex mutex_;
  std::map<TileKey, std::pair<std::shared_ptr<Image>, uint64_t>> memory_;
  uint64_t useClock_ = 0;
  std::set<TileKey> inFlight_;
  std::set<TileKey> failed_;
  size_t fetchesStarted_ = 0;
  std::map<int, std::function<void(const TileKey&)>> listeners_;
  int nextToken_ = 1;
};

}  // namespace platform
