#pragma once
// A count badge: a themed pill with the count in small light text, or the count over an image.
#include <memory>

#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/View.h"

namespace kestroval {

class KTBadge : public platform::View {
 public:
  static constexpr double kMinimumSide = 22;
  static constexpr double kTextPadding = 12;

  static std::shared_ptr<KTBadge> create(const platform::Rect& frame = {});
  // A square badge over the image view.
  static std::shared_ptr<KTBadge> createWithImage(std::shared_ptr<platform::ImageView> background);
  // max(22, text width + 12) × max(22, text height) for "%d" in "HelveticaNeue-Light" 11.
  static platform::Size desiredSizeForValue(int value);

  int badgeValue() const { return badgeValue_; }
  void setBadgeValue(int value);
  bool shouldAnimate() const { return shouldAnimate_; }
  void setShouldAnimate(bool on) { shouldAnimate_ = on; }
  std::shared_ptr<platform::Label> textLabel() const { return label_; }
  std::shared_ptr<platform::ImageView> backgroundImageView() const { return background_; }
  void setBackgroundImage(std::shared_ptr<platform::ImageView> background);

  void setFrame(const platform::Rect& frame) override;
  // Showing a badge that animates pops it in.
  void setHidden(bool hidden) override;
  void awakeFromNib() override;

 protected:
  explicit KTBadge(const platform::Rect& frame);

 private:
  void setup();
  int badgeValue_ = 0;
  bool shouldAnimate_ = true;
  std::shared_ptr<platform::Label> label_;
  std::shared_ptr<platform::ImageView> background_;
};

}  // namespace kestroval
