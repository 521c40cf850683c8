#pragma once
// Images from addresses, kept in memory and on disk under Library/Caches, with download progress. Requests
// for an address already downloading wait for that download instead of starting another. Replies arrive
// on the main run loop. Main thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/graphics/Image.h"

namespace platform {

class ImageView;

class RemoteImageLoader {
 public:
  using Progress = std::function<void(int64_t received, int64_t expected)>;
  // Exactly one of image and error is set; fromCache tells a cached image from a fresh download.
  using Completion = std::function<void(std::shared_ptr<const Image> image, const Error* error, bool fromCache)>;
  static constexpr size_t kMemoryCacheLimit = 100;

  static RemoteImageLoader& shared();

  // A handle that ends this request's interest in the reply (the download goes on for other waiters).
  class Request {
   public:
    void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }

   private:
    bool cancelled_ = false;
  };
  std::shared_ptr<Request> loadImageWithURL(const std::string& url, Progress progress, Completion completion);

  // The image held in memory for the address, if any.
  std::shared_ptr<const Image> imageFromMemoryCache(const std::string& url) const;
  std::filesystem::path diskCachePathForURL(const std::string& url) const;
  void clearMemory();
  void clearDisk();
  // Forgets every address in flight (their downloads stop), every view's address and the memory cache;
  // tests start each case this way.
  void resetForTesting();

  // Fills the image view from the address: the placeholder now, the image when it arrives, unless the
  // view has since been given another address or image.
  void setImageWithURL(const std::shared_ptr<ImageView>& view, const std::string& url,
                       std::shared_ptr<const Image> placeholder, Completion completion = {});
  // Forgets the address a view waits for (a caller that sets the view's image itself calls this).
  void cancelImageLoadForView(const ImageView& view);
  // The address a view waits for or shows, empty when none.
  std::string currentURLForView(const ImageView& view) const;
  // Whether some address is still downloading or decoding.
  bool hasPendingLoads() const { return !pending_.empty(); }

 private:
  RemoteImageLoader() = default;
  struct Waiter {
    std::shared_ptr<Request> request;
    Progress progress;
    Completion completion;
  };
  struct Pending;
  void remember(const std::string& url, std::shared_ptr<const Image> image);
  void finish(const std::string& url, std::shared_ptr<const Image> image, const Error* error, bool fromCache);

  std::map<std::string, std::shared_ptr<const Image>> memory_;
  std::vector<std::string> memoryOrder_;  // oldest first
  std::map<std::string, std::shared_ptr<Pending>> pending_;
  std::map<const ImageView*, std::pair<std::weak_ptr<ImageView>, std::string>> views_;
};

}  // namespace platform
