#pragma once
// The live camera picture: the latest frame, scaled to fill the view and centred (the overflow is cut).
#include <memory>
#include <mutex>

#include "platform/kit/View.h"

namespace platform {

class Image;

class CapturePreviewView : public View {
 public:
  static std::shared_ptr<CapturePreviewView> create(Rect frame = {});

  // A whole frame.
  void setFrameImage(std::shared_ptr<Image> image);
  // The part of a frame of frameSize pixels that the picture holds (partInFrame, in frame pixels): it is
  // drawn where that part of the whole frame would be.
  void setFrameImage(std::shared_ptr<Image> image, Size frameSize, Rect partInFrame);
  std::shared_ptr<Image> frameImage() const { return image_; }

  void setFrame(const Rect& frame) override;
  void setBounds(const Rect& bounds) override;
  // The bounds, readable from the capture's worker while the main thread lays the view out.
  Rect boundsFromAnyThread() const;

  // Where a frame of the given pixel size lies in the bounds (aspect fill).
  static Rect aspectFillRect(Size frameSize, Rect bounds);
  // The part of such a frame that the bounds show, in frame pixels (the whole frame when nothing is cut).
  static Rect shownPartOfFrame(Size frameSize, Rect bounds);

  void drawRect(GraphicsContext& context, const Rect& rect) override;

 protected:
  explicit CapturePreviewView(Rect frame);

 private:
  void noteBounds();

  std::shared_ptr<Image> image_;
  Size imageFrameSize_;
  Rect imagePart_;
  mutable std::mutex boundsMutex_;
  Rect sharedBounds_;
};

}  // namespace platform
