#pragma once
// The vector map service's process-wide set-up: it is given the build's API key once, before the first
// vector map view is made. The stand-in keeps only whether a non-empty key was given.
#include <string>

namespace platform {

class VectorMapServices {
 public:
  static VectorMapServices& sharedServices();
  // The first key given stays; later calls are ignored, as the service allows one key per process.
  bool provideAPIKey(const std::string& apiKey);
  bool hasAPIKey() const { return hasKey_; }

 private:
  bool provided_ = false;
  bool hasKey_ = false;
};

}  // namespace platform
