#pragma once
// A picture with a blurred copy laid over it. The copy is computed on a worker thread whenever the picture
// changes; setBlur fades it in or out, so a screen can blur a cover picture a little more the further the
// page is pulled. A result for a picture that has since been replaced is dropped.
#include <functional>
#include <memory>

#include "platform/kit/ImageView.h"
#include "platform/kit/View.h"

namespace kestroval {

class KTBlurrableImageView : public platform::View {
 public:
  static constexpr double kBlurRadiusPixels = 10;

  static std::shared_ptr<KTBlurrableImageView> create(platform::Rect frame = {});
  ~KTBlurrableImageView() override;

  // The sharp picture; callers set its image.
  std::shared_ptr<platform::ImageView> imageView() const { return imageView_; }
  std::shared_ptr<platform::ImageView> blurredImageView() const { return blurredImageView_; }
  // The last blurred picture computed (written by the worker).
  std::shared_ptr<const platform::Image> blurredImage() const;
  // 0 shows the sharp picture, 1 the blurred one; values between mix them.
  void setBlur(double blur);

  // Told on the main thread when a blur ends: whether its result was taken (false when the picture had
  // changed meanwhile or the view is gone).
  std::function<void(bool applied)> blurDidFinish;

  // The blurred form of a picture at a screen scale: Gaussian, 10 pixels, cropped to the picture's own
  // rectangle, orientation up. Safe on any thread.
  static std::shared_ptr<const platform::Image> blurredImageForImage(const platform::Image& image, double screenScale);

 protected:
  explicit KTBlurrableImageView(const platform::Rect& frame);

 private:
  void setup();
  void imageChanged(const std::shared_ptr<const platform::Image>& image);

  struct Shared;
  std::shared_ptr<platform::ImageView> imageView_;
  std::shared_ptr<platform::ImageView> blurredImageView_;
  std::shared_ptr<Shared> shared_;
};

}  // namespace kestroval
