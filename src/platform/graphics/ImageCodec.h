#pragma once
// Private to the graphics library: PNG and JPEG to and from premultiplied ARGB pixels.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace platform::detail {

struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  int orientation = 0;  // an Image::Orientation value
};

// Whether a picture that declares this size may be decoded (Image::kMaxPixelSide and kMaxPixelCount).
// Every decoder asks this once it has read a picture's header and before it makes any buffer for it.
bool declaredSizeFits(uint64_t width, uint64_t height);

// Empty when the bytes are no PNG or JPEG, are broken, declare a size that does not fit, or the memory
// for the pixels cannot be had.
std::optional<DecodedImage> decodeImage(const std::vector<uint8_t>& bytes);
// The same from a file, read as the decoder goes: the header is checked before the rest is read. Files
// larger than Image::kMaxFileBytes are refused unread.
std::optional<DecodedImage> decodeImageFile(const std::filesystem::path& path);
std::vector<uint8_t> encodePNG(int width, int height, const std::vector<uint32_t>& pixels);
std::vector<uint8_t> encodeJPEG(int width, int height, const std::vector<uint32_t>& pixels, double quality);
// The EXIF orientation tag (1...8) of a JPEG's APP1 segment, 1 when there is none.
int exifOrientation(const uint8_t* app1, size_t length);

}  // namespace platform::detail
