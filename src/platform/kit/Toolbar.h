#pragma once
// A bar of bar button items along the bottom of a screen; flexible spaces share the room left over.
#include <memory>
#include <optional>
#include <vector>

#include "platform/kit/NavigationBar.h"

namespace platform {

class Toolbar : public View {
 public:
  static constexpr double kHeight = 44;
  static std::shared_ptr<Toolbar> create(Rect frame = Rect(0, 0, 320, kHeight));

  const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return items_; }
  void setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
  BarStyle barStyle() const { return barStyle_; }
  void setBarStyle(BarStyle style) { barStyle_ = style; setNeedsDisplay(); }
  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool on) { translucent_ = on; setNeedsDisplay(); }
  std::optional<Color> barTintColor() const { return barTint_; }
  void setBarTintColor(std::optional<Color> color) { barTint_ = color; setNeedsDisplay(); }
  std::shared_ptr<View> viewForItem(const BarButtonItem& item) const;

  Size sizeThatFits(Size size) const override { return {size.width, kHeight}; }
  void layoutSubviews() override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;

 protected:
  explicit Toolbar(const Rect& frame);

 private:
  void rebuild();
  std::vector<std::shared_ptr<BarButtonItem>> items_;
  std::vector<std::shared_ptr<View>> views_;
  BarStyle barStyle_ = BarStyle::Default;
  bool translucent_ = true;
  std::optional<Color> barTint_;
  bool needsRebuild_ = true;
};

}  // namespace platform
