#pragma once
// A camera frame's pixels in the two forms the capture needs, written in one pass over the RGB rows:
// luminance for the QR search (zxing-cpp's own weights, so the decoder sees what it would compute from
// RGB) and opaque ARGB for the preview. Each form is written only for its region of the frame.
#include <cstddef>
#include <cstdint>

#include "platform/media/PixelRegion.h"

namespace platform {

// rgb: the frame's first row, rgbRowStride bytes from one row to the next. lum receives lumRegion's
// pixels, lumRegion.width() bytes a row; argb receives argbRegion's, argbRegion.width() values a row. A
// null output or an empty region is skipped. Both regions lie inside the frame.
void convertCameraPixels(const uint8_t* rgb, size_t rgbRowStride, const PixelRegion& lumRegion, uint8_t* lum,
                         const PixelRegion& argbRegion, uint32_t* argb);

}  // namespace platform
