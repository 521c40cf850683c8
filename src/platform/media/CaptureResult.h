#pragma once
// One decoded code, as the capture hands it to its delegate.
#include <string>

namespace platform {

struct CaptureResult {
  std::string text;
};

}  // namespace platform
