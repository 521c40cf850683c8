#include "platform/graphics/ImageCodec.h"

#include "platform/graphics/Image.h"
#include "platform/graphics/JPEGScans.h"
#include "platform/foundation/RegularFileAtPlace.h"
#include "platform/foundation/Sandbox.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <csetjmp>
#include <cstdio>  // before jpeglib.h, which uses FILE without including it
#include <cstring>
#include <memory>
#include <new>

#include <jpeglib.h>
#include <png.h>

namespace platform::detail {

namespace {

uint32_t premultiply(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  auto pm = [a](uint8_t c) { return uint32_t((c * a + 127) / 255); };
  return (uint32_t(a) << 24) | (pm(r) << 16) | (pm(g) << 8) | pm(b);
}

void unpremultiply(uint32_t p, uint8_t out[4]) {
  uint32_t a = p >> 24;
  auto un = [a](uint32_t c) { return uint8_t(a == 0 ? 0 : std::min<uint32_t>(255, (c * 255 + a / 2) / a)); };
  out[0] = un((p >> 16) & 0xff);
  out[1] = un((p >> 8) & 0xff);
  out[2] = un(p & 0xff);
  out[3] = uint8_t(a);
}

// Where a decoder takes its bytes from: memory, or a file read as the decoder asks for more.
struct PictureInput {
  const uint8_t* data = nullptr;
  size_t size = 0;
  FILE* file = nullptr;
  uint64_t fileSize = 0;
};

// Deflate's densest code (a 258-byte match in a couple of bits) makes about 1032 bytes of each byte it
// is given; no PNG's image data inflates to more.
constexpr uint64_t kDeflateMostBytesPerByte = 1032;

uint32_t bigEndian32(const uint8_t* b) {
  return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}

// The bytes a PNG's image data may have: the lengths of its IDAT chunks for a picture in memory (a chunk
// cut short counts what is there), the file's size for a file, which is not read ahead for this.
uint64_t pngCompressedBytes(const PictureInput& input) {
  if (input.file) return input.fileSize;
  uint64_t total = 0;
  size_t at = 8;
  while (at + 8 <= input.size) {
    const uint64_t length = bigEndian32(input.data + at);
    const bool imageData = std::memcmp(input.data + at + 4, "IDAT", 4) == 0;
    const uint64_t present = std::min<uint64_t>(length, input.size - at - 8);
    if (imageData) total += present;
    if (std::memcmp(input.data + at + 4, "IEND", 4) == 0 || present < length) break;
    at += 8 + size_t(length) + 4;
  }
  return total;
}

// Whether the image data can hold the picture its header declares: the pixels' bits at the least (an
// interlaced picture's passes hold no fewer), no more than deflate's densest code makes of what there
// is. A few bytes that declare the largest picture allowed are refused before its buffer is made.
bool pngDataCanHoldItsPixels(const PictureInput& input, const uint8_t* head, size_t headSize) {
  // Signature (8), IHDR length and type (8), width, height (8), bit depth, colour type.
  if (headSize < 26 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
  const uint64_t width = bigEndian32(head + 16), height = bigEndian32(head + 20);
  const uint64_t bitDepth = head[24];
  static const uint64_t kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
  const uint64_t channels = head[25] < 7 ? kChannels[head[25]] : 0;
  if (channels == 0) return false;
  const uint64_t leastRawBytes = width * height / 8 * bitDepth * channels;
  return leastRawBytes <= pngCompressedBytes(input) * kDeflateMostBytesPerByte;
}

bool isPNG(const uint8_t* b, size_t n) {
  static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  return n >= 8 && std::memcmp(b, sig, 8) == 0;
}

bool isJPEG(const uint8_t* b, size_t n) { return n >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff; }

std::optional<DecodedImage> decodePNG(const PictureInput& input, const uint8_t* head, size_t headSize) {
  static_assert(std::endian::native == std::endian::little, "BGRA bytes are read as ARGB words");
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  bool begun = input.file ? png_image_begin_read_from_stdio(&image, input.file)
                          : png_image_begin_read_from_memory(&image, input.data, input.size);
  if (!begun) return std::nullopt;
  if (!declaredSizeFits(image.width, image.height) || !pngDataCanHoldItsPixels(input, head, headSize)) {
    png_image_free(&image);
    return std::nullopt;
  }
  // B, G, R, A bytes are one ARGB word each on this machine: the rows land in the pixels themselves and
  // are premultiplied in place, so no second buffer of the picture's size is made.
  image.format = PNG_FORMAT_BGRA;
  DecodedImage out;
  try {
    out.pixels.resize(size_t(image.width) * image.height);
  } catch (const std::bad_alloc&) {
    png_image_free(&image);
    return std::nullopt;
  }
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  out.width = int(image.width);
  out.height = int(image.height);
  for (uint32_t& p : out.pixels) {
    p = premultiply(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24));
  }
  return out;
}

struct JpegError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

void onJpegError(j_common_ptr info) {
  auto* err = reinterpret_cast<JpegError*>(info->err);
  longjmp(err->jump, 1);
}

int orientationFromExif(int tag) {
  // EXIF 1...8 to Up, UpMirrored, Down, DownMirrored, LeftMirrored, Right, RightMirrored, Left.
  static const int map[9] = {0, 0, 4, 1, 5, 6, 3, 7, 2};
  return tag >= 1 && tag <= 8 ? map[tag] : 0;
}

std::optional<DecodedImage> decodeJPEG(const PictureInput& input) {
  // A few bytes that declare the largest picture allowed are refused before its buffer is made.
  if (!(input.file ? jpegScansCanHoldTheirBlocks(input.file) : jpegScansCanHoldTheirBlocks(input.data, input.size)))
    return std::nullopt;
  jpeg_decompress_struct info;
  JpegError err;
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = onJpegError;
  err.mgr.output_message = [](j_common_ptr) {};
  // Made before the jump point: a jump back runs no destructor of anything made after it.
  DecodedImage out;
  std::vector<uint8_t> row;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    return std::nullopt;
  }
  jpeg_create_decompress(&info);
  if (input.file) {
    jpeg_stdio_src(&info, input.file);
  } else {
    jpeg_mem_src(&info, input.data, static_cast<unsigned long>(input.size));
  }
  jpeg_save_markers(&info, JPEG_APP0 + 1, 0xffff);
  jpeg_read_header(&info, TRUE);
  if (!declaredSizeFits(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    return std::nullopt;
  }
  int exif = 1;
  for (jpeg_saved_marker_ptr m = info.marker_list; m; m = m->next) {
    if (m->marker == JPEG_APP0 + 1) exif = exifOrientation(m->data, m->data_length);
  }
  if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
    info.out_color_space = JCS_CMYK;
  } else {
    info.out_color_space = JCS_RGB;
  }
  jpeg_start_decompress(&info);
  out.width = int(info.output_width);
  out.height = int(info.output_height);
  out.orientation = orientationFromExif(exif);
  const int comps = info.output_components;
  try {
    out.pixels.resize(size_t(out.width) * out.height);
    row.resize(size_t(out.width) * comps);
  } catch (const std::bad_alloc&) {
    jpeg_destroy_decompress(&info);
    return std::nullopt;
  }
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[1] = {row.data()};
    const int y = int(info.output_scanline);
    jpeg_read_scanlines(&info, rows, 1);
    for (int x = 0; x < out.width; ++x) {
      const uint8_t* p = &row[size_t(x) * comps];
      uint8_t r, g, b;
      if (comps == 4) {
        // Adobe CMYK JPEGs store inverted values.
        r = uint8_t(p[0] * p[3] / 255);
        g = uint8_t(p[1] * p[3] / 255);
        b = uint8_t(p[2] * p[3] / 255);
      } else if (comps == 3) {
        r = p[0], g = p[1], b = p[2];
      } else {
        r = g = b = p[0];
      }
      out.pixels[size_t(y) * out.width + x] = premultiply(r, g, b, 255);
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return out;
}

std::optional<DecodedImage> decodeInput(const PictureInput& input, const uint8_t* head, size_t headSize) {
  if (isPNG(head, headSize)) return decodePNG(input, head, headSize);
  if (isJPEG(head, headSize)) return decodeJPEG(input);
  return std::nullopt;
}

}  // namespace

int exifOrientation(const uint8_t* d, size_t n) {
  if (n < 14 || std::memcmp(d, "Exif\0\0", 6) != 0) return 1;
  const uint8_t* t = d + 6;
  size_t len = n - 6;
  bool little = t[0] == 'I' && t[1] == 'I';
  if (!little && !(t[0] == 'M' && t[1] == 'M')) return 1;
  auto u16 = [&](size_t o) -> uint32_t {
    if (o + 2 > len) return 0;
    return little ? uint32_t(t[o] | (t[o + 1] << 8)) : uint32_t((t[o] << 8) | t[o + 1]);
  };
  auto u32 = [&](size_t o) -> uint32_t {
    if (o + 4 > len) return 0;
    return little ? (uint32_t(t[o]) | (uint32_t(t[o + 1]) << 8) | (uint32_t(t[o + 2]) << 16) | (uint32_t(t[o + 3]) << 24))
                  : ((uint32_t(t[o]) << 24) | (uint32_t(t[o + 1]) << 16) | (uint32_t(t[o + 2]) << 8) | uint32_t(t[o + 3]));
  };
  size_t ifd = u32(4);
  if (ifd == 0 || ifd + 2 > len) return 1;
  uint32_t entries = u16(ifd);
  for (uint32_t i = 0; i < entries; ++i) {
    size_t e = ifd + 2 + size_t(i) * 12;
    if (e + 12 > len) break;
    if (u16(e) == 0x0112) {
      int v = int(u16(e + 8));
      return v >= 1 && v <= 8 ? v : 1;
    }
  }
  return 1;
}

bool declaredSizeFits(uint64_t width, uint64_t height) {
  if (width == 0 || height == 0) return false;
  if (width > uint64_t(Image::kMaxPixelSide) || height > uint64_t(Image::kMaxPixelSide)) return false;
  return width * height <= uint64_t(Image::kMaxPixelCount);
}

std::optional<DecodedImage> decodeImage(const std::vector<uint8_t>& bytes) {
  return decodeInput(PictureInput{bytes.data(), bytes.size(), nullptr}, bytes.data(), bytes.size());
}

std::optional<DecodedImage> decodeImageFile(const std::filesystem::path& path) {
  // A picture in the home (a guide's, a cached download, the demo folders) is read only from a plain file
  // of the user's, anything else there set aside; one elsewhere (the resources, a folder named on the
  // command line) may be reached through a link, but is read only when it leads to a plain file.
  const bool inHome = Sandbox::holds(path);
  RegularFileAtPlace picture(path, inHome ? RegularFileAtPlace::Links::Refused : RegularFileAtPlace::Links::Followed,
                             RegularFileAtPlace::Names::Several);
  if (inHome ? !picture.readableOrSetAside(path, "the picture " + path.string()) : picture.descriptor() < 0) return std::nullopt;
  const auto size = picture.size();
  if (size == 0 || size > uint64_t(Image::kMaxFileBytes)) return std::nullopt;
  std::unique_ptr<FILE, int (*)(FILE*)> file(::fdopen(picture.descriptor(), "rb"), &std::fclose);
  if (!file) return std::nullopt;
  picture.release();
  uint8_t head[33] = {};  // a PNG's signature and IHDR chunk, a JPEG's first marker
  const size_t headSize = std::fread(head, 1, sizeof head, file.get());
  if (std::fseek(file.get(), 0, SEEK_SET) != 0) return std::nullopt;
  return decodeInput(PictureInput{nullptr, 0, file.get(), uint64_t(size)}, head, headSize);
}

std::vector<uint8_t> encodePNG(int width, int height, const std::vector<uint32_t>& pixels) {
  if (width <= 0 || height <= 0) return {};
  std::vector<uint8_t> rgba(size_t(width) * height * 4);
  for (size_t i = 0; i < size_t(width) * height; ++i) unpremultiply(pixels[i], &rgba[i * 4]);
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = PNG_FORMAT_RGBA;
  // Written once into room for the largest stream the pixels can make: asking libpng for the size first
  // compresses the whole picture twice, most of the time of a picture written.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

std::vector<uint8_t> encodeJPEG(int width, int height, const std::vector<uint32_t>& pixels, double quality) {
  if (width <= 0 || height <= 0) return {};
  jpeg_compress_struct info;
  JpegError err;
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = onJpegError;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::vector<uint8_t> row(size_t(width) * 3);
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&info);
    free(buffer);
    return {};
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, std::clamp(int(std::lround(quality * 100)), 1, 100), TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    const uint32_t* src = &pixels[size_t(info.next_scanline) * width];
    for (int x = 0; x < width; ++x) {
      row[size_t(x) * 3] = uint8_t((src[x] >> 16) & 0xff);
      row[size_t(x) * 3 + 1] = uint8_t((src[x] >> 8) & 0xff);
      row[size_t(x) * 3 + 2] = uint8_t(src[x] & 0xff);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<uint8_t> out(buffer, buffer + size);
  free(buffer);
  return out;
}

}  // namespace platform::detail
