// A picture from outside whose header says how large it is: decoded from memory and from a file, as
// remote pictures, map tiles, the picture library and the camera folder are. Whatever the header
// declares, a decode stays within the pixel cap (the run's memory limit catches any larger request).
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"

namespace {

void checkDecoded(const std::shared_ptr<platform::Image>& image) {
  if (!image) return;
  const int64_t w = image->pixelWidth(), h = image->pixelHeight();
  if (w <= 0 || h <= 0 || w > platform::Image::kMaxPixelSide || h > platform::Image::kMaxPixelSide ||
      w * h > platform::Image::kMaxPixelCount || int64_t(image->pixels().size()) != w * h) {
    __builtin_trap();
  }
}

std::string pictureFile() {
  static const std::string path = "/tmp/fuzz_declared_picture-" + std::to_string(::getpid());
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  checkDecoded(platform::Image::imageWithData(bytes));
  if (FILE* file = std::fopen(pictureFile().c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    checkDecoded(platform::Image::imageWithFileAtScale(pictureFile()));
  }
  return 0;
}
