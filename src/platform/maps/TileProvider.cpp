/*
 * Serves map tile images from memory, then disk, then the network. tileImage answers at once and
 * returns null while a tile is missing; fetch then downloads it on the operation queue, stores it
 * on disk and in memory, and tells the listeners on the main queue, so a caller can ask again. One
 * mutex guards the memory tiles, the in-flight and failed sets, the listeners and the counters. A
 * shared provider, guarded by a mutex of its own, is rebuilt when its template or folder changes.
 */
#include "platform/maps/TileProvider.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/SharedSlot.h"
#include <nlohmann/json.hpp>

#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"
#include "platform/maps/MapDataFetch.h"

namespace platform {

namespace {

struct SharedProviderState {
  std::mutex mutex;
  // The outer optional tells whether an override is in force; without one the bundle's setting
  // applies.
  std::optional<std::optional<std::string>> templateOverride;
  std::shared_ptr<TileProvider> provider;
  std::string providerKey;
};

SharedProviderState& sharedState() {
  static SharedProviderState state;
  static std::once_flag registered;
  std::call_once(registered, [] {
    // Tests start each case without an override and with a provider made afresh.
    addSharedObjectReset(&state, [] {
      // Declared outside the lock's scope, so if this is the last reference the provider is
      // destroyed after the mutex is released.
      std::shared_ptr<TileProvider> old;
      {
        std::lock_guard lock(state.mutex);
        state.templateOverride.reset();
        state.providerKey.clear();
        old.swap(state.provider);
      }
    });
  });
  return state;
}

std::string settingText(const char* key) {
  Value value = Bundle::mainBundle().objectForInfoDictionaryKey(key);
  return value.is_string() ? value.get<std::string>() : std::string();
}

// A missing, non-integer, zero or negative setting falls back to the default size.
int64_t settingBytes() {
  Value value = Bundle::mainBundle().objectForInfoDictionaryKey("KTMapTileCacheBytes");
  if (value.is_number_integer() && value.get<int64_t>() > 0) return value.get<int64_t>();
  return TileCache::kDefaultMaxBytes;
}

}  // namespace

// Null when the template is refused. The provider must be owned by a shared_ptr, because fetch
// takes a weak reference to it from weak_from_this.
std::shared_ptr<TileProvider> TileProvider::create(const std::string& addressTemplate, std::filesystem::path cacheFolder,
                                                   int64_t cacheBytes) {
  auto address = TileAddress::fromTemplate(addressTemplate);
  if (!address) return nullptr;
  return std::make_shared<TileProvider>(*address, std::move(cacheFolder), cacheBytes);
}

std::shared_ptr<TileProvider> TileProvider::sharedProvider() {
  auto& state = sharedState();
  std::lock_guard lock(state.mutex);
  std::string addressTemplate = state.templateOverride ? state.templateOverride->value_or("") : settingText("KTMapTileURLTemplate");
  std::filesystem::path folder = Sandbox::caches() / "MapTiles";
  std::string key = addressTemplate + "\n" + folder.string();
  // The key is recorded even when create returns null, so a refused template is not tried again on
  // each call. A real key holds a newline and never equals a cleared one, which is why clearing
  // providerKey forces a rebuild.
  if (key != state.providerKey) {
    state.providerKey = key;
    state.provider = create(addressTemplate, folder, settingBytes());
  }
  return state.provider;
}

// None returns to the bundle's setting. The next sharedProvider call builds the new provider;
// holders of the old one keep it.
void TileProvider::setSharedTemplate(std::optional<std::string> addressTemplate) {
  auto& state = sharedState();
  std::lock_guard lock(state.mutex);
  if (addressTemplate) {
    state.templateOverride = addressTemplate;
  } else {
    state.templateOverride.reset();
  }
  state.providerKey.clear();
  state.provider.reset();
}

// The cache reads the template from address_, as the parameter has been moved from by then;
// address_ must therefore stay declared before cache_ in the class.
TileProvider::TileProvider(TileAddress address, std::filesystem::path cacheFolder, int64_t cacheBytes)
    : address_(std::move(address)),
      cache_(std::move(cacheFolder), address_.addressTemplate(), cacheBytes),
      queue_(std::make_unique<OperationQueue>()) {
  queue_->setMaxConcurrentOperationCount(4);
}

// Drops the queue while the other members still exist.
TileProvider::~TileProvider() { queue_.reset(); }

// Takes mutex_ itself, so call it without the lock. Each use is stamped from a rising counter and
// the smallest stamp is evicted: of stamps 5, 9 and 7, the tile with 5 goes.
void TileProvider::remember(const TileKey& key, std::shared_ptr<Image> image) {
  std::lock_guard lock(mutex_);
  memory_[key] = {std::move(image), ++useClock_};
  while (memory_.size() > kMemoryTiles) {
    auto oldest = memory_.begin();
    for (auto it = memory_.begin(); it != memory_.end(); ++it) {
      if (it->second.second < oldest->second.second) oldest = it;
    }
    memory_.erase(oldest);
  }
}

// Looks in memory only, and a hit counts as a use, which delays the tile's eviction.
std::shared_ptr<Image> TileProvider::cachedTileImage(const TileKey& key) {
  std::lock_guard lock(mutex_);
  auto found = memory_.find(key);
  if (found == memory_.end()) return nullptr;
  found->second.second = ++useClock_;
  return found->second.first;
}

// Null means either an invalid key, which starts nothing, or a tile not available yet. The disk
// read and decoding happen on the calling thread.
std::shared_ptr<Image> TileProvider::tileImage(const TileKey& key) {
  if (!TileAddress::isValidTile(key)) return nullptr;
  if (auto image = cachedTileImage(key)) return image;
  if (auto bytes = cache_.read(key)) {
    if (auto image = Image::imageWithData(*bytes)) {
      remember(key, image);
      return image;
    }
    cache_.remove(key);  // a picture that does not decode is fetched again
  }
  fetch(key);
  return nullptr;
}

void TileProvider::fetch(const TileKey& key) {
  {
    std::lock_guard lock(mutex_);
    // The test and the insert share one lock, so two callers asking for the same tile start one
    // fetch.
    if (inFlight_.count(key) || failed_.count(key)) return;
    inFlight_.insert(key);
    ++fetchesStarted_;
  }
  // The operation holds the provider weakly and carries its own copy of the address, so a queued
  // download does not keep the provider alive; a reply that arrives after it is gone is dropped.
  std::weak_ptr<TileProvider> weak = weak_from_this();
  std::string url = address_.addressForTile(key);
  queue_->addOperationWithBlock([weak, key, url] {
    MapDataReply reply = fetchMapData({url, 15, 2 * 1024 * 1024});
    auto self = weak.lock();
    if (!self) return;
    std::shared_ptr<Image> image;
    if (reply.statusCode >= 200 && reply.statusCode < 300 && looksLikeTilePicture(reply.body)) {
      image = Image::imageWithData(reply.body);
      // Stored before the key leaves inFlight_, so a tileImage call made in between can find the
      // tile on disk instead of fetching it again. Bytes that do not decode are not stored, and
      // even with status 200 they mark the tile as failed.
      if (image) self->cache_.store(key, reply.body);
    }
    {
      std::lock_guard lock(self->mutex_);
      self->inFlight_.erase(key);
      // A tile the server does not have is not asked for again while this provider lives; a transport
      // failure (offline) may be retried when the tile is drawn next.
      if (!image && reply.statusCode != 0) self->failed_.insert(key);
    }
    // Listeners hear only of tiles that arrived, not of failures.
    if (!image) return;
    self->remember(key, image);
    dispatchMain([weak, key] {
      auto provider = weak.lock();
      if (!provider) return;
      std::map<int, std::function<void(const TileKey&)>> listeners;
      {
        std::lock_guard lock(provider->mutex_);
        // Copied so that listeners run without the lock and may call the provider; registrations
        // changed during the round take effect from the next tile.
        listeners = provider->listeners_;
      }
      for (auto& [token, listener] : listeners) listener(key);
    });
  });
}

int TileProvider::addTileListener(std::function<void(const TileKey&)> listener) {
  std::lock_guard lock(mutex_);
  int token = nextToken_++;
  listeners_[token] = std::move(listener);
  return token;
}

void TileProvider::removeTileListener(int token) {
  std::lock_guard lock(mutex_);
  listeners_.erase(token);
}

// Counts downloads begun, including those that fail; tiles served from memory or disk do not
// count.
size_t TileProvider::fetchesStarted() const {
  std::lock_guard lock(mutex_);
  return fetchesStarted_;
}

size_t TileProvider::fetchesInFlight() const {
  std::lock_guard lock(mutex_);
  return inFlight_.size();
}

// Covers the queue's operations only: listener calls posted to the main queue may still be pending
// afterwards.
void TileProvider::waitUntilIdle() { queue_->waitUntilAllOperationsAreFinished(); }

}  // namespace platform
