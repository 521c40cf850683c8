#pragma once
// The heading of one group of the context menu: a 20-point strip with the group's title upper-cased.
#include <memory>
#include <string>

#include "platform/kit/ViewController.h"

namespace platform {
class Label;
}

namespace kestroval {

class ContextMenuHeaderCell : public platform::ViewController {
 public:
  static constexpr double kHeight = 20;
  static constexpr double kTitleX = 65;
  static constexpr double kTabletShift = 50;

  std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_; }
  // The heading view showing the title upper-cased.
  static std::shared_ptr<platform::View> headingViewWithTitle(const std::string& title, double width);

  void loadView() override;
  void viewDidLoad() override;

 private:
  std::shared_ptr<platform::Label> titleLabel_;
};

}  // namespace kestroval
