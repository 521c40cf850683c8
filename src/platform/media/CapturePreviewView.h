#pragma once
// The live camera picture: the latest frame, scaled to fill the view and centred (the overflow is cut).
#include <memory>

#include "platform/kit/View.h"

namespace platform {

class Image;

class CapturePreviewView : public View {
 public:
  static std::shared_ptr<CapturePreviewView> create(Rect frame = {});

  void setFrameImage(std::shared_ptr<Image> image);
  std::shared_ptr<Image> frameImage() const { return image_; }

  // Where a frame of the given pixel size lies in the bounds (aspect fill).
  static Rect aspectFillRect(Size frameSize, Rect bounds);

  void drawRect(GraphicsContext& context, const Rect& rect) override;

 protected:
  explicit CapturePreviewView(Rect frame);

 private:
  std::shared_ptr<Image> image_;
};

}  // namespace platform
