// Decoding one 1280×720 camera frame: the scanner's whole path (frame from the camera, preview picture
// handed to the main thread, crop, QR search, first code reported) beside zxing-cpp alone on the same
// frame with the same hints. The frame is read on the capture's worker, never on the main thread.
#include <ZXing/ReadBarcode.h>

#include <optional>

#include "RatioReport.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/CameraSource.h"
#include "platform/media/CameraFrameImage.h"
#include "platform/media/Capture.h"
#include "platform/media/CapturePreviewView.h"
#include "platform/media/QRFrameWriter.h"

namespace {

const platform::CameraFrame& benchFrame() {
  static const platform::CameraFrame frame = platform::QRFrameWriter::frameWithCodes(
      1280, 720, {{"https://example.org/programme?day=2&room=hall-b", 480, 200, 6}});
  return frame;
}

class RepeatingSource : public platform::CameraSource {
 public:
  std::string name() const override { return "bench"; }
  bool open(std::string*) override { return true; }
  void close() override {}
  std::optional<platform::CameraFrame> nextFrame() override { return benchFrame(); }
};

void BM_ZXingAlone(benchmark::State& state) {
  const auto& frame = benchFrame();
  auto hints = ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode).setTryHarder(true).setTryRotate(true);
  for (auto _ : state) {
    // The frame copied as a camera hands over a new buffer each time.
    auto copy = frame.rgb;
    auto results = ZXing::ReadBarcodes(ZXing::ImageView(copy.data(), frame.width, frame.height, ZXing::ImageFormat::RGB), hints);
    benchmark::DoNotOptimize(results);
  }
}
BENCHMARK(BM_ZXingAlone)->Unit(benchmark::kMillisecond);

void BM_ScannerPath(benchmark::State& state) {
  platform::RunLoop::makeCurrentThreadMain();
  auto capture = platform::Capture::createWithCameras({std::make_shared<RepeatingSource>()});
  capture->layer()->setFrame(platform::Rect(0, 0, 1280, 720));
  for (auto _ : state) {
    auto texts = capture->captureOneFrame();
    if (texts.empty()) state.SkipWithError("no code found");
    platform::RunLoop::main().runUntilIdle();
  }
}
BENCHMARK(BM_ScannerPath)->Unit(benchmark::kMillisecond);

// The part of the path that zxing-cpp alone does not have: the preview picture made from the frame, into
// a buffer reused from frame to frame as the capture does.
void BM_PreviewPicture(benchmark::State& state) {
  const auto& frame = benchFrame();
  auto buffer = std::make_shared<std::vector<uint32_t>>();
  for (auto _ : state) {
    auto image = platform::imageFromCameraFrame(frame, buffer);
    benchmark::DoNotOptimize(image);
  }
}
BENCHMARK(BM_PreviewPicture)->Unit(benchmark::kMillisecond);

// The same with fresh memory for each frame, as the capture did before it kept its buffers.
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
  return bench::runWithRatios(argc, argv, {{"scanner path / zxing-cpp alone", "BM_ScannerPath", "BM_ZXingAlone"}});
}
