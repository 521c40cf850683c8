#pragma once
// An on/off switch: a tap flips it and sends value changed.
#include <memory>
#include <optional>

#include "platform/kit/Control.h"

namespace platform {

class Switch : public Control {
 public:
  static std::shared_ptr<Switch> create(Rect frame = {});
  static constexpr Size kSize{51, 31};

  bool isOn() const { return on_; }
  void setOn(bool on) { setOnAnimated(on, false); }
  // Never sends value changed (only the user's tap does).
  void setOnAnimated(bool on, bool animated);
  std::optional<Color> onTintColor() const { return onTint_; }
  void setOnTintColor(std::optional<Color> color);
  std::optional<Color> thumbTintColor() const { return thumbTint_; }
  void setThumbTintColor(std::optional<Color> color);

  Size sizeThatFits(Size) const override { return kSize; }
  void endTrackingWithTouch(const Touch& touch, const Event& event) override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;

 protected:
  explicit Switch(const Rect& frame = {});

 private:
  bool on_ = false;
  std::optional<Color> onTint_;
  std::optional<Color> thumbTint_;
};

}  // namespace platform
