#pragma once
// Told when a scanned code's action is done (the scanner screen closes), or when it ended without
// anything to wait for on screen (the scanner scans on).
namespace kestroval {

class ResultAction;

class ResultActionDelegate {
 public:
  virtual ~ResultActionDelegate() = default;
  virtual void actionDidComplete(ResultAction& action) = 0;
  virtual void actionDidEndWithoutCompletion(ResultAction&) {}
};

}  // namespace kestroval
