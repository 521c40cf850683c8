#pragma once
// What a tile of the tablet's guide grid shows: the guide's icon, its name under it, and a progress bar
// while the guide downloads. The tile around it takes the touches.
#include <memory>

#include "data/GuideDownloadingDelegate.h"
#include "platform/kit/View.h"

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

namespace kestroval {

class GuideSummary;

class GuideSelectMenuItem : public platform::View, public GuideDownloadingDelegate {
 public:
  static constexpr double kWidth = 150;
  static constexpr double kHeight = 184;
  static constexpr double kIconSize = 114;

  static std::shared_ptr<GuideSelectMenuItem> create();

  // Shows the guide: the name fitted to its text within the label's width, the icon as the image button's
  // background, no progress.
  void setGuide(std::shared_ptr<GuideSummary> guide);
  std::shared_ptr<GuideSummary> guide() const { return guide_; }
  void highlight(bool on);
  // Progress bar and track shown while the guide downloads.
  void showDownloadProgress(bool on);

  bool respondsToDownloadProgress() const override { return true; }
  void guideSummaryDownloadProgressDidUpdate(GuideSummary& summary, float progress) override;

  std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_; }
  std::shared_ptr<platform::Button> guideImageButton() const { return guideImageButton_; }
  std::shared_ptr<platform::ImageView> progressBarView() const { return progressBarView_; }
  std::shared_ptr<platform::ImageView> progressTrackView() const { return progressTrackView_; }

 protected:
  explicit GuideSelectMenuItem(const platform::Rect& frame);

 private:
  void buildSubviews();

  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::Button> guideImageButton_;
  std::shared_ptr<platform::ImageView> progressBarView_;
  std::shared_ptr<platform::ImageView> progressTrackView_;
  std::shared_ptr<GuideSummary> guide_;
};

}  // namespace kestroval
