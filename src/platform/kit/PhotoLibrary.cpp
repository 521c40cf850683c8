#include "platform/kit/PhotoLibrary.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <string>
#include <system_error>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/kit/ImagePickerController.h"

namespace platform {

namespace {

// Creates the file only when the name is free, so that a saved picture never replaces another.
bool writeNewPhotoLibraryFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  const bool complete = written == bytes.size() && ::close(fd) == 0;
  if (!complete) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
  return complete;
}

}  // namespace

std::optional<std::filesystem::path> PhotoLibrary::writeImageToSavedPhotosAlbum(const Image& image) {
  auto folder = ImagePickerController::photoLibraryFolder();
  std::error_code error;
  if (!folder || !std::filesystem::is_directory(*folder, error)) return std::nullopt;
  if (image.pixelWidth() <= 0 || image.pixelHeight() <= 0) return std::nullopt;
  auto upright = image.upright();
  const auto bytes = (upright ? *upright : image).jpegData(kJPEGQuality);
  if (bytes.empty()) return std::nullopt;
  for (int number = 1; number < 100000; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%04d.jpg", number);
    auto path = *folder / name;
    if (std::filesystem::exists(path, error)) continue;
    if (writeNewPhotoLibraryFile(path, bytes)) return path;
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

void PhotoLibrary::writeImageToSavedPhotosAlbum(const Image& image, std::function<void(bool saved)> completion) {
  const bool saved = writeImageToSavedPhotosAlbum(image).has_value();
  if (completion) RunLoop::main().perform([completion = std::move(completion), saved] { completion(saved); });
}

}  // namespace platform
