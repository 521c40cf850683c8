#pragma once
// Finds the QR codes in a frame (QR only; other symbologies are not sought). A frame without a code, or
// an empty one, gives an empty list at the cost of one search.
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/media/CameraFrame.h"

namespace platform {

class QRDecoder {
 public:
  // The texts of the codes found, in the order the decoder reports them. crop, in frame pixels, limits
  // the search; none or an empty one searches the whole frame. Light-on-dark codes are found too.
  static std::vector<std::string> decode(const CameraFrame& frame, std::optional<Rect> crop = std::nullopt);
};

}  // namespace platform
