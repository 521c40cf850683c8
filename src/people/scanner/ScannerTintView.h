#pragma once
// The dark tint over the camera picture with a clear square in the middle, where codes are aimed.
#include <memory>

#include "platform/kit/View.h"

namespace kestroval {

class ScannerTintView : public platform::View {
 public:
  static std::shared_ptr<ScannerTintView> create(platform::Rect frame = {});
  double viewfinderSize() const { return viewfinderSize_; }
  void setViewfinderSize(double size);
  void drawRect(platform::GraphicsContext& context, const platform::Rect& rect) override;
  // The clear square is cut out of the tint only, never out of what lies beneath.
  bool drawsInOwnLayer() const override { return true; }

 protected:
  explicit ScannerTintView(platform::Rect frame) : platform::View(frame) {}

 private:
  double viewfinderSize_ = 0;
};

}  // namespace kestroval
