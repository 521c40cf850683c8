#pragma once
// What a single-guide build shows when its guide did not open: no guide list stands behind it, so the
// screen itself says what the alert said, in the middle of the application's ground as the empty lists
// say that they are empty, and stays so until the application is opened again.
#include <memory>
#include <string>

#include "platform/kit/ViewController.h"

namespace platform {
class Label;
}  // namespace platform

namespace kestroval {

class GuideUnavailableViewController : public platform::ViewController {
 public:
  static std::shared_ptr<GuideUnavailableViewController> createWithTitleMessage(const std::string& title,
                                                                                const std::string& message);

  void loadView() override;
  // Its title is its bar's, also where the guide's own screens had hidden the bar (the tablet's split view).
  void viewWillAppear(bool animated) override;
  void viewWillLayoutSubviews() override;
  std::shared_ptr<platform::Label> messageLabel() const { return messageLabel_; }

 private:
  explicit GuideUnavailableViewController(std::string message) : message_(std::move(message)) {}

  std::string message_;
  std::shared_ptr<platform::Label> messageLabel_;
};

}  // namespace kestroval
