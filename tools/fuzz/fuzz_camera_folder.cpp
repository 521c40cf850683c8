// A picture in the camera's picture folder (the demo's frames, or a folder named on the command line):
// opened as the folder source opens it, read as frames, and searched for QR codes as the scanner does.
#include <cstdlib>
#include <filesystem>

#include "FuzzFolder.h"
#include "platform/media/PictureFolderSource.h"
#include "platform/media/QRDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Pictures beyond a camera frame's size are not what this reader is for; skip the time they take.
  if (size > 1 << 20) return 0;
  static const auto folder = fuzz::home() / "camera";
  const bool jpeg = size >= 2 && data[0] == 0xff && data[1] == 0xd8;
  std::filesystem::remove_all(folder);
  fuzz::writeInput(folder / (jpeg ? "frame.jpg" : "frame.png"), data, size);
  platform::PictureFolderSource source(folder, 0);
  std::string error;
  if (!source.open(&error)) return 0;
  for (int i = 0; i < 2; ++i) {
    auto frame = source.nextFrame();
    if (!frame) break;
    if (frame->rgb.size() != static_cast<size_t>(frame->width) * frame->height * 3) std::abort();
    if (frame->width > 2048 || frame->height > 2048) break;
    (void)platform::QRDecoder::decode(*frame);
    (void)platform::QRDecoder::decode(*frame, platform::Rect(frame->width / 4.0, frame->height / 4.0, frame->width / 2.0,
                                                             frame->height / 2.0));
  }
  source.close();
  return 0;
}
