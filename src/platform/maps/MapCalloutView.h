#pragma once
// The bubble a selected annotation shows above itself on the platform map view: the annotation's title,
// its subtitle under it, and the annotation view's right accessory control at the right edge.
#include <memory>
#include <string>

#include "platform/kit/View.h"

namespace platform {

class Label;

class MapCalloutView : public View {
 public:
  static constexpr double kHeight = 48;
  static constexpr double kTailHeight = 10;
  static constexpr double kMinWidth = 110;
  static std::shared_ptr<MapCalloutView> create(const std::string& title, const std::string& subtitle,
                                                std::shared_ptr<View> accessory, double maxWidth);
  std::shared_ptr<Label> titleLabel() const { return title_; }
  std::shared_ptr<Label> subtitleLabel() const { return subtitle_; }
  std::shared_ptr<View> accessoryView() const { return accessory_; }
  // Where the tail points, relative to the callout's top left.
  double tailX() const { return tailX_; }
  void setTailX(double x) { tailX_ = x; setNeedsDisplay(); }
  void drawRect(GraphicsContext& context, const Rect& rect) override;

 protected:
  MapCalloutView() = default;

 private:
  std::shared_ptr<Label> title_;
  std::shared_ptr<Label> subtitle_;
  std::shared_ptr<View> accessory_;
  double tailX_ = 0;
};

}  // namespace platform
