#include "platform/media/CameraFramePixels.h"

#include <algorithm>

// The row loops below are plain enough for the compiler to vectorise (this file is built with the
// vectoriser on, see CMakeLists.txt); on x86-64 each is also built for wider vector units and picked
// when the process starts, the baseline build staying for older processors. Not under a sanitizer: the
// picking runs while the program is loaded, before the sanitizer's runtime is ready, and crashes there.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
#define KT_SANITIZED_BUILD 1
#endif
#endif
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#define KT_SANITIZED_BUILD 1
#endif
#if defined(__x86_64__) && defined(__has_attribute) && !defined(KT_SANITIZED_BUILD)
#if __has_attribute(target_clones)
#define KT_VECTOR_CLONES __attribute__((target_clones("avx2", "arch=x86-64-v2", "default")))
#endif
#endif
#ifndef KT_VECTOR_CLONES
#define KT_VECTOR_CLONES
#endif

namespace platform {

namespace {

// .299 R + .587 G + .114 B in tenths of a thousand and a rounding half, as zxing-cpp's RGBToLum.
inline uint8_t lumOfRGB(uint32_t r, uint32_t g, uint32_t b) {
  return static_cast<uint8_t>((306 * r + 601 * g + 117 * b + 0x200) >> 10);
}

inline uint32_t argbOfRGB(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | (r << 16) | (g << 8) | b; }

KT_VECTOR_CLONES void lumAndArgbRow(const uint8_t* __restrict in, int count, uint8_t* __restrict lum,
                                    uint32_t* __restrict argb) {
  for (int i = 0; i < count; ++i) {
    uint32_t r = in[3 * i], g = in[3 * i + 1], b = in[3 * i + 2];
    lum[i] = lumOfRGB(r, g, b);
    argb[i] = argbOfRGB(r, g, b);
  }
}

KT_VECTOR_CLONES void lumRow(const uint8_t* __restrict in, int count, uint8_t* __restrict lum) {
  for (int i = 0; i < count; ++i) lum[i] = lumOfRGB(in[3 * i], in[3 * i + 1], in[3 * i + 2]);
}

KT_VECTOR_CLONES void argbRow(const uint8_t* __restrict in, int count, uint32_t* __restrict argb) {
  for (int i = 0; i < count; ++i) argb[i] = argbOfRGB(in[3 * i], in[3 * i + 1], in[3 * i + 2]);
}

bool holdsRow(const PixelRegion& region, int y) { return !region.empty() && y >= region.y0 && y < region.y1; }

}  // namespace

void convertCameraPixels(const uint8_t* rgb, size_t rgbRowStride, const PixelRegion& lumRegion, uint8_t* lum,
                         const PixelRegion& argbRegion, uint32_t* argb) {
  const bool wantsLum = lum && !lumRegion.empty();
  const bool wantsArgb = argb && !argbRegion.empty();
  if (!wantsLum && !wantsArgb) return;
  const int top = std::min(wantsLum ? lumRegion.y0 : argbRegion.y0, wantsArgb ? argbRegion.y0 : lumRegion.y0);
  const int bottom = std::max(wantsLum ? lumRegion.y1 : argbRegion.y1, wantsArgb ? argbRegion.y1 : lumRegion.y1);
  for (int y = top; y < bottom; ++y) {
    const uint8_t* row = rgb + static_cast<size_t>(y) * rgbRowStride;
    const bool lumHere = wantsLum && holdsRow(lumRegion, y);
    const bool argbHere = wantsArgb && holdsRow(argbRegion, y);
    uint8_t* lumRowOut = lumHere ? lum + static_cast<size_t>(y - lumRegion.y0) * lumRegion.width() : nullptr;
    uint32_t* argbRowOut = argbHere ? argb + static_cast<size_t>(y - argbRegion.y0) * argbRegion.width() : nullptr;
    auto in = [&](int x) { return row + 3 * static_cast<size_t>(x); };
    auto lumAt = [&](int x) { return lumRowOut + (x - lumRegion.x0); };
    auto argbAt = [&](int x) { return argbRowOut + (x - argbRegion.x0); };
    // The row in up to three runs of columns: where both forms are wanted each pixel is read once.
    int both0 = 0, both1 = 0;
    if (lumHere && argbHere) {
      both0 = std::max(lumRegion.x0, argbRegion.x0);
      both1 = std::min(lumRegion.x1, argbRegion.x1);
      if (both1 > both0) lumAndArgbRow(in(both0), both1 - both0, lumAt(both0), argbAt(both0));
    }
    // The runs of [x0, x1) left of and right of the run done for both (which lies inside it when any).
    auto outsideBoth = [&](int x0, int x1, auto convert) {
      if (both1 <= both0) return convert(x0, x1);
      if (x0 < both0) convert(x0, both0);
      if (x1 > both1) convert(both1, x1);
    };
    if (lumHere) outsideBoth(lumRegion.x0, lumRegion.x1, [&](int x0, int x1) { lumRow(in(x0), x1 - x0, lumAt(x0)); });
    if (argbHere)
      outsideBoth(argbRegion.x0, argbRegion.x1, [&](int x0, int x1) { argbRow(in(x0), x1 - x0, argbAt(x0)); });
  }
}

}  // namespace platform
