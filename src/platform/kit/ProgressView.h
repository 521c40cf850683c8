#pragma once
// A thin bar filled to the progress (0 to 1).
#include <memory>
#include <optional>

#include "platform/kit/View.h"

namespace platform {

enum class ProgressViewStyle { Default, Bar };

class ProgressView : public View {
 public:
  static std::shared_ptr<ProgressView> create(Rect frame = {});
  static std::shared_ptr<ProgressView> createWithProgressViewStyle(ProgressViewStyle style);

  double progress() const { return progress_; }
  // Clamped to 0...1 (NaN counts as 0).
  void setProgress(double progress) { setProgressAnimated(progress, false); }
  void setProgressAnimated(double progress, bool animated);
  ProgressViewStyle progressViewStyle() const { return style_; }
  void setProgressViewStyle(ProgressViewStyle style);
  std::optional<Color> progressTintColor() const { return progressTint_; }
  void setProgressTintColor(std::optional<Color> color);
  std::optional<Color> trackTintColor() const { return trackTint_; }
  void setTrackTintColor(std::optional<Color> color);

  Size sizeThatFits(Size size) const override { return {size.width > 0 ? size.width : bounds().size.width, 2}; }
  void drawRect(GraphicsContext& context, const Rect& rect) override;

 protected:
  explicit ProgressView(const Rect& frame = {});

 private:
  double progress_ = 0;
  ProgressViewStyle style_ = ProgressViewStyle::Default;
  std::optional<Color> progressTint_;
  std::optional<Color> trackTint_;
};

}  // namespace platform
