#pragma once
// The right pane's first screen while no guide information page is composed into the application: the
// open guide's cover, icon, name, place and dates under a bar titled with its name, so the pane never
// opens blank.
#include <memory>

#include "app/screens/ModularViewController.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

namespace kestroval {

class GuideCoverPage : public ModularViewController {
 public:
  static constexpr double kCoverHeight = 260;
  static constexpr double kIconSide = 88;

  void loadView() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

  std::shared_ptr<platform::ImageView> coverView() const { return coverView_; }
  std::shared_ptr<platform::ImageView> iconView() const { return iconView_; }
  std::shared_ptr<platform::Label> nameLabel() const { return nameLabel_; }
  std::shared_ptr<platform::Label> detailLabel() const { return detailLabel_; }

 private:
  std::shared_ptr<platform::ImageView> coverView_;
  std::shared_ptr<platform::ImageView> iconView_;
  std::shared_ptr<platform::Label> nameLabel_;
  std::shared_ptr<platform::Label> detailLabel_;
  double titledBarWidth_ = -1;
};

}  // namespace kestroval
