#pragma once
// The device the application runs on: its system's name and version and its hardware model. The
// stand-in reports system version "8.4" unless a test sets another.
#include <string>

namespace platform {

class Device {
 public:
  static Device& currentDevice();
  std::string systemName() const;
  std::string systemVersion() const;
  void setSystemVersion(const std::string& version);
  // The machine field of uname (for example "x86_64").
  std::string machineName() const;

 private:
  Device() = default;
};

}  // namespace platform
