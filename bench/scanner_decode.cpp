// Decoding one 1280×720 camera frame: the scanner's whole path (frame from the camera, one pass making
// the searched luminance and the preview picture, the picture handed to the main thread, QR search, first
// code reported) beside zxing-cpp alone on the same frame with the same hints. The frame is read on the
// capture's worker, never on the main thread.
//
// After the usual table, each pair is measured again in interleaved rounds (bench/InterleavedRatio.h),
// the figure to quote on a shared machine:
// - the scanner path searching the whole frame, its preview showing the whole frame (the most it does),
//   beside zxing-cpp alone on the RGB frame; both sides get the frame copied into kept memory, as the
//   camera source hands it over;
// - the same beside zxing-cpp on the frame's luminance made beforehand: the decoding alone, so that the
//   ratio holds everything the path adds (hand-over of the frame included);
// - the path as on a phone held upright (a 320×568 preview shows a third of the frame, the 300-point
//   viewfinder is searched) beside zxing-cpp alone on the same part of the RGB frame.
#include <ZXing/ReadBarcode.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "InterleavedRatio.h"
#include "RatioReport.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/CameraFrameImage.h"
#include "platform/media/CameraFramePixels.h"
#include "platform/media/CameraSource.h"
#include "platform/media/Capture.h"
#include "platform/media/CapturePreviewView.h"
#include "platform/media/PixelRegion.h"
#include "platform/media/QRFrameWriter.h"

namespace {

constexpr int kFrameWidth = 1280;
constexpr int kFrameHeight = 720;

const platform::CameraFrame& benchFrame() {
  static const platform::CameraFrame frame = platform::QRFrameWriter::frameWithCodes(
      kFrameWidth, kFrameHeight, {{"https://example.org/programme?day=2&room=hall-b", 480, 200, 6}});
  return frame;
}

const ZXing::DecodeHints& scannerHints() {
  static const auto hints =
      ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode).setTryHarder(true).setTryRotate(true);
  return hints;
}

// Hands over the frame as the camera source does: copied into the memory of a frame handed back.
class RepeatingSource : public platform::CameraSource {
 public:
  std::string name() const override { return "bench"; }
  bool open(std::string*) override { return true; }
  void close() override {}
  std::optional<platform::CameraFrame> nextFrame() override {
    platform::CameraFrame frame{benchFrame().width, benchFrame().height, std::move(spare_)};
    frame.rgb.assign(benchFrame().rgb.begin(), benchFrame().rgb.end());
    return frame;
  }
  void recycle(platform::CameraFrame frame) override { spare_ = std::move(frame.rgb); }

 private:
  std::vector<uint8_t> spare_;
};

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "scanner_decode: %s\n", what);
  std::exit(1);
}

// The scanner's path over and over, with a preview of the given size and a crop rectangle in it.
class ScannerSide {
 public:
  ScannerSide(platform::Rect previewFrame, platform::Rect crop) {
    platform::RunLoop::makeCurrentThreadMain();
    capture_ = platform::Capture::createWithCameras({std::make_shared<RepeatingSource>()});
    capture_->layer()->setFrame(previewFrame);
    capture_->setCropRect(crop);
  }
  void run() {
    if (capture_->captureOneFrame().empty()) fail("the scanner path found no code");
    platform::RunLoop::main().runUntilIdle();
  }
  // The frame pixels the path searches.
  platform::PixelRegion searched() const {
    auto crop = capture_->cropInFrame(kFrameWidth, kFrameHeight);
    return crop ? platform::PixelRegion::covering(*crop, kFrameWidth, kFrameHeight)
                : platform::PixelRegion::whole(kFrameWidth, kFrameHeight);
  }

 private:
  std::shared_ptr<platform::Capture> capture_;
};

ScannerSide& wholeFrameScanner() {
  static ScannerSide side(platform::Rect(0, 0, kFrameWidth, kFrameHeight), {});
  return side;
}

ScannerSide& phoneScanner() {
  static ScannerSide side(platform::Rect(0, 0, 320, 568), platform::Rect(10, 134, 300, 300));
  return side;
}

// zxing-cpp alone on a part of the RGB frame, handed over as to the scanner: copied into kept memory.
void zxingAloneOnRGB(const platform::PixelRegion& region) {
  const auto& frame = benchFrame();
  static std::vector<uint8_t> copy;
  copy.assign(frame.rgb.begin(), frame.rgb.end());
  const int rowStride = frame.width * 3;
  ZXing::ImageView view(copy.data() + static_cast<size_t>(region.y0) * rowStride + static_cast<size_t>(region.x0) * 3,
                        region.width(), region.height(), ZXing::ImageFormat::RGB, rowStride);
  if (ZXing::ReadBarcodes(view, scannerHints()).empty()) fail("zxing-cpp alone found no code");
}

const std::vector<uint8_t>& frameLuminance() {
  static const std::vector<uint8_t> luminance = [] {
    std::vector<uint8_t> lum(static_cast<size_t>(kFrameWidth) * kFrameHeight);
    platform::convertCameraPixels(benchFrame().rgb.data(), kFrameWidth * 3,
                                  platform::PixelRegion::whole(kFrameWidth, kFrameHeight), lum.data(), {}, nullptr);
    return lum;
  }();
  return luminance;
}

void zxingOnLuminance() {
  ZXing::ImageView view(frameLuminance().data(), kFrameWidth, kFrameHeight, ZXing::ImageFormat::Lum);
  if (ZXing::ReadBarcodes(view, scannerHints()).empty()) fail("zxing-cpp on the luminance found no code");
}

void BM_ZXingAlone(benchmark::State& state) {
  for (auto _ : state) zxingAloneOnRGB(platform::PixelRegion::whole(kFrameWidth, kFrameHeight));
}
BENCHMARK(BM_ZXingAlone)->Unit(benchmark::kMillisecond);

void BM_ZXingOnLuminance(benchmark::State& state) {
  for (auto _ : state) zxingOnLuminance();
}
BENCHMARK(BM_ZXingOnLuminance)->Unit(benchmark::kMillisecond);

void BM_ScannerPath(benchmark::State& state) {
  for (auto _ : state) wholeFrameScanner().run();
}
BENCHMARK(BM_ScannerPath)->Unit(benchmark::kMillisecond);

void BM_ZXingAloneInViewfinder(benchmark::State& state) {
  auto region = phoneScanner().searched();
  for (auto _ : state) zxingAloneOnRGB(region);
}
BENCHMARK(BM_ZXingAloneInViewfinder)->Unit(benchmark::kMillisecond);

void BM_ScannerPathOnPhone(benchmark::State& state) {
  for (auto _ : state) phoneScanner().run();
}
BENCHMARK(BM_ScannerPathOnPhone)->Unit(benchmark::kMillisecond);

// The pass the path makes over a whole frame: luminance and preview pixels at once, into kept buffers.
void BM_FramePixelsOnePass(benchmark::State& state) {
  const auto& frame = benchFrame();
  auto whole = platform::PixelRegion::whole(frame.width, frame.height);
  std::vector<uint8_t> lum(static_cast<size_t>(frame.width) * frame.height);
  std::vector<uint32_t> argb(lum.size());
  for (auto _ : state) {
    platform::convertCameraPixels(frame.rgb.data(), static_cast<size_t>(frame.width) * 3, whole, lum.data(), whole,
                                  argb.data());
    benchmark::DoNotOptimize(lum.data());
    benchmark::DoNotOptimize(argb.data());
  }
}
BENCHMARK(BM_FramePixelsOnePass)->Unit(benchmark::kMillisecond);

// The preview picture alone from a whole frame, into a buffer reused from frame to frame.
void BM_PreviewPicture(benchmark::State& state) {
  const auto& frame = benchFrame();
  auto buffer = std::make_shared<std::vector<uint32_t>>();
  for (auto _ : state) {
    auto image = platform::imageFromCameraFrame(frame, buffer);
    benchmark::DoNotOptimize(image);
  }
}
BENCHMARK(BM_PreviewPicture)->Unit(benchmark::kMillisecond);

// The same with fresh memory for each frame.
void BM_PreviewPictureFreshMemory(benchmark::State& state) {
  const auto& frame = benchFrame();
  for (auto _ : state) {
    auto image = platform::imageFromCameraFrame(frame);
    benchmark::DoNotOptimize(image);
  }
}
BENCHMARK(BM_PreviewPictureFreshMemory)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Big blocks stay in the heap and the heap is not handed back: glibc otherwise adapts both to what the
  // program freed before, so whether a side pays for fresh pages for its per-frame blocks (zxing-cpp's
  // own luminance copy of an RGB frame, a camera frame) would depend on what the other side did last.
  mallopt(M_MMAP_THRESHOLD, 16 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  int status = bench::runWithRatios(argc, argv,
                                    {{"scanner path / zxing-cpp alone", "BM_ScannerPath", "BM_ZXingAlone"},
                                     {"scanner path / zxing-cpp on the luminance", "BM_ScannerPath", "BM_ZXingOnLuminance"},
                                     {"scanner path on a phone / zxing-cpp alone in the viewfinder",
                                      "BM_ScannerPathOnPhone", "BM_ZXingAloneInViewfinder"}});
  if (status != 0) return status;
  std::printf("\nInterleaved (the figures to quote):\n");
  auto whole = platform::PixelRegion::whole(kFrameWidth, kFrameHeight);
  auto viewfinder = phoneScanner().searched();
  bench::printInterleavedRatio({"scanner path / zxing-cpp alone", "scanner path", [] { wholeFrameScanner().run(); },
                                "zxing-cpp alone", [whole] { zxingAloneOnRGB(whole); }});
  bench::printInterleavedRatio({"scanner path / zxing-cpp on the luminance", "scanner path",
                                [] { wholeFrameScanner().run(); }, "zxing-cpp on the luminance", zxingOnLuminance});
  bench::printInterleavedRatio({"scanner path on a phone / zxing-cpp alone in the viewfinder", "scanner path on a phone",
                                [] { phoneScanner().run(); }, "zxing-cpp alone in the viewfinder",
                                [viewfinder] { zxingAloneOnRGB(viewfinder); }});
  return 0;
}
