#pragma once
// Told when a scanned code's action is done; the scanner screen closes.
namespace kestroval {

class ResultAction;

class ResultActionDelegate {
 public:
  virtual ~ResultActionDelegate() = default;
  virtual void actionDidComplete(ResultAction& action) = 0;
};

}  // namespace kestroval
