#pragma once
// The body of a list row: an optional 35-point thumbnail on the left, the title and subtitle block, and up
// to two images on the right (an inner one such as a check mark and an outer one such as the disclosure
// arrow). A row is never lower than 51 points.
#include <memory>
#include <string>

#include "platform/kit/ImageView.h"
#include "ui/KTTitleSubtitleView.h"

namespace kestroval {

class KTListItemView : public platform::View {
 public:
  static constexpr double kMargin = 8;
  static constexpr double kThumbnailSide = 35;
  static constexpr double kThumbnailCornerRadius = 8;
  static constexpr double kMinimumHeight = 51;

  static std::shared_ptr<KTListItemView> create(const platform::Rect& frame = {});

  std::shared_ptr<KTTitleSubtitleView> titleSubtitleView() const { return titleSubtitleView_; }
  std::shared_ptr<platform::ImageView> leftImageView() const { return leftImageView_; }
  std::shared_ptr<platform::ImageView> rightInnerImageView() const { return rightInnerImageView_; }
  std::shared_ptr<platform::ImageView> rightOuterImageView() const { return rightOuterImageView_; }

  const std::string& title() const { return titleSubtitleView_->title(); }
  void setTitle(const std::string& title);
  const std::string& subtitle() const { return titleSubtitleView_->subtitle(); }
  void setSubtitle(const std::string& subtitle);
  platform::Color titleColor() const { return titleSubtitleView_->titleColor(); }
  void setTitleColor(const platform::Color& c) { titleSubtitleView_->setTitleColor(c); }
  platform::Color subtitleColor() const { return titleSubtitleView_->subtitleColor(); }
  void setSubtitleColor(const platform::Color& c) { titleSubtitleView_->setSubtitleColor(c); }
  int maximumNumberOfTitleLines() const { return titleSubtitleView_->maximumNumberOfTitleLines(); }
  void setMaximumNumberOfTitleLines(int lines);
  int maximumNumberOfSubtitleLines() const { return titleSubtitleView_->maximumNumberOfSubtitleLines(); }
  void setMaximumNumberOfSubtitleLines(int lines);

  std::shared_ptr<const platform::Image> leftImage() const { return leftImageView_->image(); }
  void setLeftImage(std::shared_ptr<const platform::Image> image);
  std::shared_ptr<const platform::Image> rightInnerImage() const { return rightInnerImageView_->image(); }
  void setRightInnerImage(std::shared_ptr<const platform::Image> image);
  std::shared_ptr<const platform::Image> rightOuterImage() const { return rightOuterImageView_->image(); }
  void setRightOuterImage(std::shared_ptr<const platform::Image> image);
  platform::Color leftImageBackgroundColor() const { return leftImageView_->backgroundColor(); }
  void setLeftImageBackgroundColor(const platform::Color& c) { leftImageView_->setBackgroundColor(c); }

  // The room the images and margins take next to the text.
  platform::Size totalSizeOfImageViewsAndSpaces() const;
  void setBackgroundColor(const platform::Color& color) override;
  platform::Size sizeThatFits(platform::Size size) const override;
  void layoutSubviews() override;

 protected:
  explicit KTListItemView(const platform::Rect& frame);

 private:
  std::shared_ptr<KTTitleSubtitleView> titleSubtitleView_;
  std::shared_ptr<platform::ImageView> leftImageView_;
  std::shared_ptr<platform::ImageView> rightInnerImageView_;
  std::shared_ptr<platform::ImageView> rightOuterImageView_;
};

}  // namespace kestroval
