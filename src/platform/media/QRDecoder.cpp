#include "platform/media/QRDecoder.h"

#include <ZXing/ReadBarcode.h>
#include <ZXing/TextUtfEncoding.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

std::vector<std::string> readQRTexts(const uint8_t* data, int width, int height, int rowStride,
                                     ZXing::ImageFormat format) {
  auto hints = ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode).setTryHarder(true).setTryRotate(true);
  std::vector<std::string> texts;
  for (const auto& result : ZXing::ReadBarcodes(ZXing::ImageView(data, width, height, format, rowStride), hints)) {
    if (result.isValid()) texts.push_back(ZXing::TextUtfEncoding::ToUtf8(result.text()));
  }
  return texts;
}

}  // namespace

std::vector<std::string> QRDecoder::decode(const CameraFrame& frame, std::optional<Rect> crop) {
  if (frame.empty()) return {};
  int x0 = 0, y0 = 0, x1 = frame.width, y1 = frame.height;
  if (crop && crop->size.width > 0 && crop->size.height > 0) {
    x0 = std::clamp(static_cast<int>(std::floor(crop->minX())), 0, frame.width);
    y0 = std::clamp(static_cast<int>(std::floor(crop->minY())), 0, frame.height);
    x1 = std::clamp(static_cast<int>(std::ceil(crop->maxX())), 0, frame.width);
    y1 = std::clamp(static_cast<int>(std::ceil(crop->maxY())), 0, frame.height);
    if (x1 - x0 < 1 || y1 - y0 < 1) return {};
  }
  const int rowStride = frame.width * 3;
  const uint8_t* start = frame.rgb.data() + static_cast<size_t>(y0) * rowStride + static_cast<size_t>(x0) * 3;
  auto texts = readQRTexts(start, x1 - x0, y1 - y0, rowStride, ZXing::ImageFormat::RGB);
  if (!texts.empty()) return texts;

  // A code printed light on dark: search the inverted grey picture once more.
  const int w = x1 - x0, h = y1 - y0;
  std::vector<uint8_t> inverted(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = start + static_cast<size_t>(y) * rowStride;
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = row + x * 3;
      inverted[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(255 - (p[0] * 77 + p[1] * 150 + p[2] * 29) / 256);
    }
  }
  return readQRTexts(inverted.data(), w, h, w, ZXing::ImageFormat::Lum);
}

}  // namespace platform
