#pragma once
// Calls a scanned telephone number: a tel: address with the number percent-encoded.
#include "people/scanner/OpenUrlAction.h"

namespace kestroval {

class CallAction : public OpenUrlAction {
 public:
  static std::shared_ptr<CallAction> actionWithNumber(const std::string& number);
  static std::string urlForNumber(const std::string& number);

  const std::string& number() const { return number_; }
  std::string title() const override;
  std::string alertMessage() const override;
  std::string alertButtonTitle() const override;

 protected:
  explicit CallAction(std::string number);

 private:
  std::string number_;
};

}  // namespace kestroval
