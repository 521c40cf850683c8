/*
 * Paints QR codes module by module into grey RGB frames, and turns or saves such frames. ZXing
 * supplies the matrix without a margin and the quiet zone is added here, with the same constant in
 * sideOfCode() and frameWithCodes(), so both agree on a code's size. Codes are painted in list
 * order, so a later one covers an earlier one where they overlap.
 */
#include "platform/media/QRFrameWriter.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include "platform/graphics/Image.h"
#include "platform/media/CameraFrameImage.h"

namespace platform {

namespace {

constexpr int kQuietModules = 4;

ZXing::BitMatrix qrMatrix(const std::string& text) {
  return ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
      .setEncoding(ZXing::CharacterSet::UTF8)
      .setMargin(0)
      .encode(text, 0, 0);
}

}  // namespace

int QRFrameWriter::sideOfCode(const std::string& text, int moduleSize) {
  // The quiet zone counts on both sides: 21 modules at size 6 take (21 + 8) * 6 = 174 pixels.
  return (qrMatrix(text).width() + 2 * kQuietModules) * moduleSize;
}

CameraFrame QRFrameWriter::frameWithCodes(int width, int height, const std::vector<QRPlacement>& codes) {
  CameraFrame frame;
  frame.width = width;
  frame.height = height;
  frame.rgb.assign(static_cast<size_t>(width) * height * 3, 128);
  auto paint = [&](int x, int y, uint8_t value) {
    // A code may hang over the frame's edge: without this check its pixels would land in a
    // neighbouring row or outside the buffer.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    auto* p = frame.rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
    p[0] = p[1] = p[2] = value;
  };
  for (const auto& code : codes) {
    auto matrix = qrMatrix(code.text);
    const uint8_t dark = code.inverted ? 255 : 0, light = code.inverted ? 0 : 255;
    int modules = matrix.width() + 2 * kQuietModules;
    for (int my = 0; my < modules; ++my) {
      for (int mx = 0; mx < modules; ++mx) {
        int cx = mx - kQuietModules, cy = my - kQuietModules;
        // The range checks come first, so get() is not called for quiet-zone cells, which take the
        // light colour.
        bool set = cx >= 0 && cy >= 0 && cx < matrix.width() && cy < matrix.height() && matrix.get(cx, cy);
        for (int py = 0; py < code.moduleSize; ++py)
          for (int px = 0; px < code.moduleSize; ++px)
            paint(code.x + mx * code.moduleSize + px, code.y + my * code.moduleSize + py, set ? dark : light);
      }
    }
  }
  return frame;
}

CameraFrame QRFrameWriter::rotatedQuarter(const CameraFrame& frame) {
  CameraFrame turned;
  turned.width = frame.height;
  turned.height = frame.width;
  turned.rgb.resize(frame.rgb.size());
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const auto* from = frame.rgb.data() + (static_cast<size_t>(y) * frame.width + x) * 3;
      // The top row becomes the right column: in a frame 4 wide and 3 high, (0, 0) goes to (2, 0)
      // and (3, 2) to (0, 3).
      int tx = frame.height - 1 - y, ty = x;
      auto* to = turned.rgb.data() + (static_cast<size_t>(ty) * turned.width + tx) * 3;
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
    }
  }
  return turned;
}

bool QRFrameWriter::writePNG(const CameraFrame& frame, const std::filesystem::path& path) {
  if (frame.empty()) return false;
  return imageFromCameraFrame(frame)->writePNG(path);
}

}  // namespace platform
