#include "platform/kit/RemoteImageLoader.h"

#include <algorithm>
#include <iterator>

#include "platform/foundation/Digest.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/SharedSlot.h"
#include "platform/foundation/URLDownload.h"
#include "platform/kit/ImageView.h"
#include "platform/foundation/PrivateFolders.h"

namespace platform {

namespace {

Error imageError(const std::string& description) { return Error{"RemoteImageLoader", 1, description, 0, ""}; }

}  // namespace

// One address being fetched and the requests waiting for it. The loader owns the entry and the entry owns
// its download; the download's listener holds the entry only weakly, so an entry the loader drops goes
// away with its waiters (and whatever their completions hold) even while the transfer is still running.
struct RemoteImageLoader::Pending : std::enable_shared_from_this<Pending> {
  RemoteImageLoader* loader = nullptr;
  std::string url;
  std::vector<Waiter> waiters;
  std::shared_ptr<URLDownload> download;

  struct Listener : URLDownloadDelegate {
    std::weak_ptr<Pending> pending;
    void downloadDidWriteData(URLDownload&, int64_t, int64_t total, int64_t expected) override {
      if (auto p = pending.lock()) p->didWriteData(total, expected);
    }
    void downloadDidFinishDownloadingToPath(URLDownload&, const std::string& path) override {
      if (auto p = pending.lock()) p->didFinishDownloadingToPath(path);
    }
    void downloadDidFailWithError(URLDownload&, const Error& error) override {
      if (auto p = pending.lock()) p->loader->finish(p->url, nullptr, &error, false);
    }
  };

  void startDownloadTo(const std::filesystem::path& path) {
    auto listener = std::make_shared<Listener>();
    listener->pending = weak_from_this();
    download = URLDownload::downloadWithRequest(URLRequest(url), path.string(), listener, Image::kMaxRemoteBytes);
  }
  // A transfer nobody waits for any more is stopped (a finished one ignores this).
  ~Pending() {
    if (download) download->cancel();
  }

  void didWriteData(int64_t total, int64_t expected) {
    auto copy = waiters;
    for (const auto& w : copy) {
      if (!w.request->isCancelled() && w.progress) w.progress(total, expected);
    }
  }
  void didFinishDownloadingToPath(const std::string& path) {
    decodeThenFinish(path, false);
  }

  // A full-size photo takes tens of milliseconds to decode, more than a frame: it is decoded on a worker,
  // and the waiters hear of it on the main thread, unless the entry was dropped meanwhile.
  void decodeThenFinish(const std::filesystem::path& path, bool fromCache) {
    std::weak_ptr<Pending> weak = weak_from_this();
    dispatchGlobal([weak, path, fromCache] {
      std::shared_ptr<const Image> image = Image::imageWithFileAtScale(path);
      dispatchMain([weak, path, fromCache, image] {
        auto self = weak.lock();
        if (!self) return;
        self->decoded(path, fromCache, image);
      });
    });
  }

  void decoded(const std::filesystem::path& path, bool fromCache, std::shared_ptr<const Image> image) {
    if (image) {
      loader->finish(url, std::move(image), nullptr, fromCache);
      return;
    }
    std::error_code ec;
    std::filesystem::remove(path, ec);  // not an image: never served from the cache
    if (fromCache) {
      startDownloadTo(path);
      return;
    }
    Error error = imageError("The downloaded data is not an image.");
    loader->finish(url, nullptr, &error, false);
  }
};

RemoteImageLoader& RemoteImageLoader::shared() {
  static RemoteImageLoader loader;
  static bool resettable = (addSharedObjectReset(&loader, [] { loader.resetForTesting(); }), true);
  (void)resettable;
  return loader;
}

void RemoteImageLoader::resetForTesting() {
  auto pending = std::move(pending_);  // their downloads stop as the entries go
  pending_.clear();
  views_.clear();
  clearMemory();
}

std::filesystem::path RemoteImageLoader::diskCachePathForURL(const std::string& url) const {
  // Named by digest: an address never names a path.
  return Sandbox::caches() / "RemoteImages" / sha1Hex(url);
}

std::shared_ptr<const Image> RemoteImageLoader::imageFromMemoryCache(const std::string& url) const {
  auto it = memory_.find(url);
  return it == memory_.end() ? nullptr : it->second;
}

void RemoteImageLoader::remember(const std::string& url, std::shared_ptr<const Image> image) {
  if (!memory_.count(url)) memoryOrder_.push_back(url);
  memory_[url] = std::move(image);
  while (memoryOrder_.size() > kMemoryCacheLimit) {
    memory_.erase(memoryOrder_.front());
    memoryOrder_.erase(memoryOrder_.begin());
  }
}

void RemoteImageLoader::clearMemory() {
  memory_.clear();
  memoryOrder_.clear();
}

void RemoteImageLoader::clearDisk() {
  std::error_code ec;
  std::filesystem::remove_all(Sandbox::caches() / "RemoteImages", ec);
}

std::shared_ptr<RemoteImageLoader::Request> RemoteImageLoader::loadImageWithURL(const std::string& url,
                                                                               Progress progress,
                                                                               Completion completion) {
  auto request = std::make_shared<Request>();
  Waiter waiter{request, std::move(progress), std::move(completion)};
  if (url.empty()) {
    dispatchMain([waiter] {
      Error error = imageError("No address.");
      if (!waiter.request->isCancelled() && waiter.completion) waiter.completion(nullptr, &error, false);
    });
    return request;
  }
  if (auto image = imageFromMemoryCache(url)) {
    dispatchMain([waiter, image] {
      if (!waiter.request->isCancelled() && waiter.completion) waiter.completion(image, nullptr, true);
    });
    return request;
  }
  if (auto it = pending_.find(url); it != pending_.end()) {
    it->second->waiters.push_back(std::move(waiter));
    return request;
  }
  auto pending = std::make_shared<Pending>();
  pending->loader = this;
  pending->url = url;
  pending->waiters.push_back(std::move(waiter));
  pending_[url] = pending;

  auto path = diskCachePathForURL(url);
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec)) {
    pending->decodeThenFinish(path, true);
    return request;
  }
  platform::PrivateFolders::make(path.parent_path());
  pending->startDownloadTo(path);
  return request;
}

void RemoteImageLoader::finish(const std::string& url, std::shared_ptr<const Image> image, const Error* error,
                               bool fromCache) {
  auto it = pending_.find(url);
  if (it == pending_.end()) return;
  auto pending = it->second;
  pending_.erase(it);
  if (image) remember(url, image);
  for (const auto& w : pending->waiters) {
    if (!w.request->isCancelled() && w.completion) w.completion(image, image ? nullptr : error, fromCache);
  }
}

void RemoteImageLoader::setImageWithURL(const std::shared_ptr<ImageView>& view, const std::string& url,
                                        std::shared_ptr<const Image> placeholder, Completion completion) {
  if (!view) return;
  for (auto it = views_.begin(); it != views_.end();) it = it->second.first.expired() ? views_.erase(it) : std::next(it);
  views_[view.get()] = {view, url};
  view->setImage(std::move(placeholder));
  std::weak_ptr<ImageView> weak = view;
  loadImageWithURL(url, {}, [this, weak, url, completion](std::shared_ptr<const Image> image, const Error* error,
                                                          bool fromCache) {
    auto target = weak.lock();
    if (!target) return;
    // A late reply never lands in a view that has moved on to another address.
    auto it = views_.find(target.get());
    if (it == views_.end() || it->second.second != url) return;
    if (image) target->setImage(image);
    if (completion) completion(image, error, fromCache);
  });
}

void RemoteImageLoader::cancelImageLoadForView(const ImageView& view) { views_.erase(&view); }

std::string RemoteImageLoader::currentURLForView(const ImageView& view) const {
  auto it = views_.find(&view);
  return it == views_.end() || it->second.first.expired() ? std::string() : it->second.second;
}

}  // namespace platform
