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

// A JPEG of one component (grey) sampled `sampling` x `sampling`, declaring width x height, made by hand:
// its Huffman tables hold one code each (a zero DC difference, an end of block), so that every block of
// its scan takes two bits. The scan holds `scanBytes` zero bytes, and `afterEnd` bytes follow its end
// marker. A scan of one component codes its blocks one by one: its sampling makes no block larger.
inline std::vector<uint8_t> greyJpegDeclaring(uint16_t width, uint16_t height, uint8_t sampling, size_t scanBytes,
                                              size_t afterEnd = 0) {
  std::vector<uint8_t> jpeg = {0xff, 0xd8,
                               // Quantization table 0: all ones.
                               0xff, 0xdb, 0x00, 0x43, 0x00};
  jpeg.insert(jpeg.end(), 64, 1);
  const uint8_t frame[] = {0xff, 0xc0, 0x00, 0x0b, 0x08, uint8_t(height >> 8), uint8_t(height), uint8_t(width >> 8),
                           uint8_t(width), 0x01, 0x01, uint8_t((sampling << 4) | sampling), 0x00};
  jpeg.insert(jpeg.end(), std::begin(frame), std::end(frame));
  for (uint8_t tableClass : {0x00, 0x10}) {
    // One code of one bit, for symbol 0 (DC: no difference; AC: end of block).
    const uint8_t table[] = {0xff, 0xc4, 0x00, 0x14, tableClass, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00};
    jpeg.insert(jpeg.end(), std::begin(table), std::end(table));
  }
  const uint8_t scan[] = {0xff, 0xda, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3f, 0x00};
  jpeg.insert(jpeg.end(), std::begin(scan), std::end(scan));
  jpeg.insert(jpeg.end(), scanBytes, 0x00);
  jpeg.push_back(0xff);
  jpeg.push_back(0xd9);
  jpeg.insert(jpeg.end(), afterEnd, 0x00);
  return jpeg;
}

}  // namespace support
