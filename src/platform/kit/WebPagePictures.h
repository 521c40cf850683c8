#pragma once
// The pictures of one page the web view shows, each fetched once and off the main thread, held while the
// page is shown. A picture over http or https comes through the application's URL loading (the remote
// image loader: its size cap, its cache, the host aliases and sockets); a "file:" picture only when the
// page's owner allows its address (the web view's file root); a page that is itself a picture is decoded
// from the bytes that came. Every picture is decoded under the picture rules (its declared size checked
// before any buffer is made for it). A page holds at most kMaxPictures pictures and kMaxHeldBytes of their
// pixels: the others, and any that cannot be had, are missing, and their alternative text shows instead.
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/kit/HTMLText.h"
#include "platform/kit/RemoteImageLoader.h"

namespace platform {

class WebPagePictures : public std::enable_shared_from_this<WebPagePictures> {
 public:
  static constexpr size_t kMaxPictures = 24;
  static constexpr int64_t kMaxHeldBytes = int64_t(64) * 1024 * 1024;

  enum class State { Loading, Shown, Missing };
  struct Picture {
    std::string address;  // resolved against the page's address; empty when it names none
    std::string alt;
    std::optional<double> width;  // as the tag gives them, in points
    std::optional<double> height;
    size_t location = 0;  // where it stands in the page's text (UTF-16 units)
    State state = State::Loading;
    std::shared_ptr<const Image> image;  // once shown
  };
  // Whether a "file:" address may be read for the page (the web view's file-root rule).
  using FileRule = std::function<bool(const std::string& address)>;

  // The pictures of a page read from HTML, addresses resolved against the page's address; nothing fetched yet.
  static std::shared_ptr<WebPagePictures> create(const std::vector<ParsedPicture>& parsed, const std::string& pageAddress);
  // A page that is one picture (a PNG or JPEG reply), decoded from its bytes without a second fetch.
  static std::shared_ptr<WebPagePictures> createForPictureBytes(const std::string& address, const std::string& bytes);
  ~WebPagePictures();

  // Starts every load; onChange runs on the main thread whenever a picture is shown or found missing.
  void load(const FileRule& mayReadFile, std::function<void()> onChange);
  const std::vector<Picture>& pictures() const { return pictures_; }
  bool isLoading() const;
  // Whether a picture of any page is being decoded from a file or a picture page's bytes (those over the
  // network are the remote image loader's): a snapshot waits for them as a person would.
  static bool hasDecodesInFlight();

 private:
  WebPagePictures() = default;
  void decodeOffTheMainThread(size_t index, std::function<std::shared_ptr<Image>()> decode);
  void arrive(size_t index, std::shared_ptr<const Image> image);

  std::vector<Picture> pictures_;
  bool picturePage_ = false;
  std::shared_ptr<const std::vector<uint8_t>> pageBytes_;  // of a page that is one picture, unless too large
  std::vector<std::shared_ptr<RemoteImageLoader::Request>> requests_;
  std::function<void()> onChange_;
  int64_t heldBytes_ = 0;
};

}  // namespace platform
