#include "platform/media/QRDecoder.h"

#include <ZXing/ReadBarcode.h>
#include <ZXing/TextUtfEncoding.h>

#include <exception>
#include <string>

#include "platform/foundation/Log.h"
#include "platform/media/CameraFramePixels.h"

namespace platform {

namespace {

std::vector<std::string> readQRTexts(const uint8_t* luminance, int width, int height) {
  auto hints = ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode).setTryHarder(true).setTryRotate(true);
  std::vector<std::string> texts;
  // The reader throws on some pictures whose patterns it takes for a code that does not fit the picture
  // ("the region must fit inside the matrix"): a frame of the camera is outside input, and such a frame
  // reads as no code, as any other unreadable frame does.
  try {
    for (const auto& result :
         ZXing::ReadBarcodes(ZXing::ImageView(luminance, width, height, ZXing::ImageFormat::Lum), hints)) {
      if (result.isValid()) texts.push_back(ZXing::TextUtfEncoding::ToUtf8(result.text()));
    }
  } catch (const std::exception& error) {
    KT_LOG(std::string("a camera frame could not be searched for codes: ") + error.what());
    return {};
  }
  return texts;
}

}  // namespace

PixelRegion QRDecoder::searchRegion(int frameWidth, int frameHeight, std::optional<Rect> crop) {
  if (frameWidth <= 0 || frameHeight <= 0) return {};
  if (!crop || crop->size.width <= 0 || crop->size.height <= 0) return PixelRegion::whole(frameWidth, frameHeight);
  return PixelRegion::covering(*crop, frameWidth, frameHeight);
}

std::vector<std::string> QRDecoder::decode(const CameraFrame& frame, std::optional<Rect> crop) {
  if (frame.empty()) return {};
  auto region = searchRegion(frame.width, frame.height, crop);
  if (region.empty()) return {};
  std::vector<uint8_t> luminance(static_cast<size_t>(region.width()) * region.height());
  convertCameraPixels(frame.rgb.data(), static_cast<size_t>(frame.width) * 3, region, luminance.data(), {}, nullptr);
  return decodeLuminance(luminance, region.width(), region.height());
}

std::vector<std::string> QRDecoder::decodeLuminance(std::vector<uint8_t>& luminance, int width, int height) {
  if (width <= 0 || height <= 0 || luminance.size() < static_cast<size_t>(width) * height) return {};
  auto texts = readQRTexts(luminance.data(), width, height);
  if (!texts.empty()) return texts;
  // A code printed light on dark: search the inverted picture once more.
  const size_t count = static_cast<size_t>(width) * height;
  for (size_t i = 0; i < count; ++i) luminance[i] = static_cast<uint8_t>(255 - luminance[i]);
  return readQRTexts(luminance.data(), width, height);
}

}  // namespace platform
