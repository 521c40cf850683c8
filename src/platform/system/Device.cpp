#include "platform/system/Device.h"

#include <sys/utsname.h>

#include <mutex>

namespace platform {

namespace {
std::mutex gDeviceMutex;
std::string gSystemVersion = "8.4";
}  // namespace

Device& Device::currentDevice() {
  static Device device;
  return device;
}

std::string Device::systemName() const {
  utsname name{};
  if (uname(&name) != 0) return "Linux";
  return name.sysname;
}

std::string Device::systemVersion() const {
  std::lock_guard lock(gDeviceMutex);
  return gSystemVersion;
}

void Device::setSystemVersion(const std::string& version) {
  std::lock_guard lock(gDeviceMutex);
  gSystemVersion = version;
}

std::string Device::machineName() const {
  utsname name{};
  if (uname(&name) != 0) return {};
  return name.machine;
}

}  // namespace platform
