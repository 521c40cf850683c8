#pragma once
// The desktop's demo folders that stand in for a camera and a photo library: the demo camera frames and
// the demo pictures, written on a thread of their own so that a first run's window draws at once. They
// are needed only once a person opens the scanner or a picture picker, seconds later; a tour waits for
// them before its first step.
#include <filesystem>
#include <optional>
#include <thread>

namespace kestroval {

class DemoFolders {
 public:
  DemoFolders() = default;
  ~DemoFolders();
  DemoFolders(const DemoFolders&) = delete;
  DemoFolders& operator=(const DemoFolders&) = delete;

  // Writes the camera frames into `camera` and the pictures into `pictures`, each when given and not
  // written there yet; a folder that cannot be written is told on standard error.
  void start(std::optional<std::filesystem::path> camera, std::optional<std::filesystem::path> pictures);
  // Returns once both are written (at once when nothing was started).
  void wait();

 private:
  std::thread writer_;
};

}  // namespace kestroval
