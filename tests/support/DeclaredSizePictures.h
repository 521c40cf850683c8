#pragma once
// Small PNG and JPEG files whose headers declare another size than their data holds, headers valid
// (the PNG's chunk checksums are right), as a hostile sender makes them: a few bytes that ask a decoder
// for gigabytes.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"

namespace support {

inline uint32_t pngChunkCRC(const uint8_t* data, size_t size) {
  uint32_t crc = 0xffffffffu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xffffffffu;
}

// A real PNG of a small picture whose IHDR now declares width × height, its checksum recomputed.
inline std::vector<uint8_t> pngDeclaring(uint32_t width, uint32_t height) {
  std::vector<uint32_t> pixels(4 * 4, 0xff336699u);
  std::vector<uint8_t> png = platform::Image(4, 4, pixels).pngData();
  // Signature (8), IHDR length (4), "IHDR" (4), then width and height, big-endian.
  auto put32 = [&](size_t at, uint32_t v) {
    png[at] = uint8_t(v >> 24), png[at + 1] = uint8_t(v >> 16), png[at + 2] = uint8_t(v >> 8), png[at + 3] = uint8_t(v);
  };
  put32(16, width);
  put32(20, height);
  put32(29, pngChunkCRC(&png[12], 17));  // over the type and the 13 data bytes
  return png;
}

// A real JPEG of a small picture whose frame header (SOF0) now declares width × height (at most 65535).
inline std::vector<uint8_t> jpegDeclaring(uint16_t width, uint16_t height) {
  std::vector<uint32_t> pixels(16 * 16, 0xff996633u);
  std::vector<uint8_t> jpeg = platform::Image(16, 16, pixels).jpegData(0.8);
  for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xff && jpeg[i + 1] == 0xc0) {
      // Marker (2), length (2), precision (1), height (2), width (2).
      jpeg[i + 5] = uint8_t(height >> 8), jpeg[i + 6] = uint8_t(height);
      jpeg[i + 7] = uint8_t(width >> 8), jpeg[i + 8] = uint8_t(width);
      break;
    }
  }
  return jpeg;
}

}  // namespace support
