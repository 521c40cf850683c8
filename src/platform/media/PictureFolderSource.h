#pragma once
// Frames from a folder of PNG and JPEG pictures, in the order of their names and over again, for tests,
// the demo and machines without a camera. A picture that does not load is skipped.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/media/CameraSource.h"

namespace platform {

class PictureFolderSource : public CameraSource {
 public:
  explicit PictureFolderSource(std::filesystem::path folder, double frameIntervalSeconds = 0.1);

  static bool isPictureFile(const std::filesystem::path& path);

  std::string name() const override;
  bool open(std::string* error) override;
  void close() override;
  std::optional<CameraFrame> nextFrame() override;

  // Pixels of a picture as a frame (alpha dropped; a transparent pixel becomes white).
  static std::optional<CameraFrame> frameFromFile(const std::filesystem::path& path);

 private:
  std::filesystem::path folder_;
  double frameInterval_;
  std::vector<std::filesystem::path> pictures_;
  size_t next_ = 0;
};

}  // namespace platform
