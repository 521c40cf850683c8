#pragma once
// Private to the graphics library: PNG and JPEG to and from premultiplied ARGB pixels.
#include <cstdint>
#include <optional>
#include <vector>

namespace platform::detail {

struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  int orientation = 0;  // an Image::Orientation value
};

std::optional<DecodedImage> decodeImage(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> encodePNG(int width, int height, const std::vector<uint32_t>& pixels);
std::vector<uint8_t> encodeJPEG(int width, int height, const std::vector<uint32_t>& pixels, double quality);
// The EXIF orientation tag (1...8) of a JPEG's APP1 segment, 1 when there is none.
int exifOrientation(const uint8_t* app1, size_t length);

}  // namespace platform::detail
