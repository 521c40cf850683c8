/*
 * Serves the pictures of one folder as camera frames. open() lists and sorts the paths once,
 * nextFrame() decodes one file a call and starts again after the last, and close() empties the
 * list, after which nextFrame() gives nothing. Only paths are kept between calls, so a file is
 * read and decoded anew at each turn.
 */
#include "platform/media/PictureFolderSource.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <thread>

#include "platform/foundation/Text.h"
#include "platform/graphics/Image.h"

namespace platform {

PictureFolderSource::PictureFolderSource(std::filesystem::path folder, double frameIntervalSeconds)
    : folder_(std::move(folder)), frameInterval_(frameIntervalSeconds) {}

bool PictureFolderSource::isPictureFile(const std::filesystem::path& path) {
  auto ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

std::string PictureFolderSource::name() const { return folder_.string(); }

bool PictureFolderSource::open(std::string* error) {
  pictures_.clear();
  next_ = 0;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder_, ec)) {
    if (error) *error = "There is no picture folder at " + folder_.string();
    return false;
  }
  for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && isPictureFile(it->path())) pictures_.push_back(it->path());
  }
  // Directory iteration has no defined order; sorting makes the sequence repeatable. The
  // comparison is by text, so "10.png" comes before "2.png".
  std::sort(pictures_.begin(), pictures_.end());
  if (pictures_.empty()) {
    if (error) *error = "The picture folder " + folder_.string() + " holds no PNG or JPEG picture";
    return false;
  }
  return true;
}

void PictureFolderSource::close() {
  pictures_.clear();
  next_ = 0;
}

std::optional<CameraFrame> PictureFolderSource::frameFromFile(const std::filesystem::path& path) {
  auto image = Image::imageWithContentsOfFile(path);
  if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0) return std::nullopt;
  CameraFrame frame;
  frame.width = image->pixelWidth();
  frame.height = image->pixelHeight();
  frame.rgb.resize(static_cast<size_t>(frame.width) * frame.height * 3);
  const auto& pixels = image->pixels();
  for (size_t i = 0; i < pixels.size() && i * 3 + 2 < frame.rgb.size(); ++i) {
    // Premultiplied ARGB over white.
    uint32_t p = pixels[i];
    uint32_t a = p >> 24;
    for (int c = 0; c < 3; ++c) {
      uint32_t v = (p >> (16 - 8 * c)) & 0xFF;
      // A premultiplied channel already carries its alpha, so white adds just 255 - a: with a =
      // 128, a red of 128 becomes 128 + 127 = 255 and a green of 0 becomes 127.
      frame.rgb[i * 3 + c] = static_cast<uint8_t>(std::min<uint32_t>(255, v + (255 - a)));
    }
  }
  return frame;
}

std::optional<CameraFrame> PictureFolderSource::nextFrame() {
  if (pictures_.empty()) return std::nullopt;
  if (frameInterval_ > 0) std::this_thread::sleep_for(std::chrono::duration<double>(frameInterval_));
  auto path = pictures_[next_];
  // Moved on before decoding, so a file that fails costs one empty answer and the next call tries
  // its successor.
  next_ = (next_ + 1) % pictures_.size();
  return frameFromFile(path);
}

}  // namespace platform
