/*
 * Keeps one process-wide camera setting behind a mutex and turns it into a fresh list of unopened
 * camera sources at each call.
 */
#include "platform/media/CameraSettings.h"

#include <filesystem>
#include <mutex>
#include <system_error>

#include "platform/media/PictureFolderSource.h"
#include "platform/media/V4L2CameraSource.h"

namespace platform {

namespace {

std::mutex& cameraSettingMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& cameraSetting() {
  static std::string setting;
  return setting;
}

}  // namespace

std::string CameraSettings::source() {
  std::lock_guard lock(cameraSettingMutex());
  return cameraSetting();
}

void CameraSettings::setSource(std::string source) {
  std::lock_guard lock(cameraSettingMutex());
  cameraSetting() = std::move(source);
}

std::vector<std::shared_ptr<CameraSource>> CameraSettings::cameras() {
  std::vector<std::shared_ptr<CameraSource>> cameras;
  // A copy taken under the lock, so that the folder and device look-ups below run without holding
  // it.
  auto setting = source();
  // With an error code is_directory does not throw: a path that is missing or cannot be read
  // counts as no folder and becomes a device.
  std::error_code ec;
  if (setting.empty()) {
    for (const auto& path : V4L2CameraSource::devicePaths()) cameras.push_back(std::make_shared<V4L2CameraSource>(path));
  } else if (std::filesystem::is_directory(setting, ec)) {
    cameras.push_back(std::make_shared<PictureFolderSource>(setting));
  } else {
    cameras.push_back(std::make_shared<V4L2CameraSource>(setting));
  }
  return cameras;
}

}  // namespace platform
