#pragma once
// Told of each decoded code, and of a camera that went away while capturing, on the main thread.
#include <string>

#include "platform/media/CaptureResult.h"

namespace platform {

class Capture;

class CaptureDelegate {
 public:
  virtual ~CaptureDelegate() = default;
  virtual void captureResult(Capture& capture, const CaptureResult& result) = 0;
  // The camera went away; the capture has stopped reading and `reason` says so in a sentence.
  virtual void captureLostCamera(Capture& /*capture*/, const std::string& /*reason*/) {}
};

}  // namespace platform
