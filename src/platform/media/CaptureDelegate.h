#pragma once
// Told of each decoded code, on the main thread.
#include "platform/media/CaptureResult.h"

namespace platform {

class Capture;

class CaptureDelegate {
 public:
  virtual ~CaptureDelegate() = default;
  virtual void captureResult(Capture& capture, const CaptureResult& result) = 0;
};

}  // namespace platform
