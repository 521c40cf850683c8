#pragma once
// Finds the QR codes in a frame (QR only; other symbologies are not sought). A frame without a code, or
// an empty one, gives an empty list at the cost of one search.
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/media/CameraFrame.h"
#include "platform/media/PixelRegion.h"

namespace platform {

class QRDecoder {
 public:
  // The texts of the codes found, in the order the decoder reports them. crop, in frame pixels, limits
  // the search; none or an empty one searches the whole frame. Light-on-dark codes are found too.
  static std::vector<std::string> decode(const CameraFrame& frame, std::optional<Rect> crop = std::nullopt);
  // The pixels of a frame of this size that decode() searches for the crop; empty when none are.
  static PixelRegion searchRegion(int frameWidth, int frameHeight, std::optional<Rect> crop);
  // The same search over a luminance picture (width bytes a row, as convertCameraPixels writes it). The
  // pixels are inverted in place when the search for light-on-dark codes runs.
  static std::vector<std::string> decodeLuminance(std::vector<uint8_t>& luminance, int width, int height);
};

}  // namespace platform
