#pragma once
// Draws QR codes into frames: the demo frames and the pictures of tests and benchmarks are made with it.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/media/CameraFrame.h"

namespace platform {

struct QRPlacement {
  std::string text;
  int x = 0;         // top left of the code's quiet zone, in frame pixels
  int y = 0;
  int moduleSize = 6;  // pixels a module
  bool inverted = false;  // light code on a dark ground
};

class QRFrameWriter {
 public:
  // A frame of the given size, mid grey, with the codes drawn in.
  static CameraFrame frameWithCodes(int width, int height, const std::vector<QRPlacement>& codes);
  // The pixel side a code of this text takes at the module size, quiet zone included.
  static int sideOfCode(const std::string& text, int moduleSize);
  // A copy turned a quarter to the right.
  static CameraFrame rotatedQuarter(const CameraFrame& frame);
  // Writes a PNG; false when it cannot.
  static bool writePNG(const CameraFrame& frame, const std::filesystem::path& path);
};

}  // namespace platform
