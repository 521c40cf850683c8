#pragma once
// A spinning wheel: animating or stopped (and then hidden unless told otherwise).
#include <memory>
#include <optional>

#include "platform/kit/View.h"

namespace platform {

enum class ActivityIndicatorViewStyle { WhiteLarge, White, Gray };

class ActivityIndicatorView : public View {
 public:
  static std::shared_ptr<ActivityIndicatorView> create(Rect frame = {});
  static std::shared_ptr<ActivityIndicatorView> createWithStyle(ActivityIndicatorViewStyle style);

  ActivityIndicatorViewStyle activityIndicatorViewStyle() const { return style_; }
  void setActivityIndicatorViewStyle(ActivityIndicatorViewStyle style);
  Color color() const;
  void setColor(std::optional<Color> color);
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool on);
  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }

  Size sizeThatFits(Size size) const override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;

 protected:
  explicit ActivityIndicatorView(const Rect& frame = {});

 private:
  ActivityIndicatorViewStyle style_ = ActivityIndicatorViewStyle::White;
  std::optional<Color> color_;
  bool hidesWhenStopped_ = true;
  bool animating_ = false;
};

}  // namespace platform
