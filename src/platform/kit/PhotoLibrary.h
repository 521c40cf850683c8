#pragma once
// Saving a picture to the device's picture library: the folder the image picker shows as its library. The
// picture is written as a JPEG file under a fresh name, never over another file; the completion hears on
// the main loop whether it was written (no library folder, an empty picture or a failed write: not).
#include <filesystem>
#include <functional>
#include <optional>

namespace platform {

class Image;

class PhotoLibrary {
 public:
  PhotoLibrary() = delete;
  static constexpr double kJPEGQuality = 0.9;
  // The file written, none when nothing was.
  static std::optional<std::filesystem::path> writeImageToSavedPhotosAlbum(const Image& image);
  static void writeImageToSavedPhotosAlbum(const Image& image, std::function<void(bool saved)> completion);
};

}  // namespace platform
