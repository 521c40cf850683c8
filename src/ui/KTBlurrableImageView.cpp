#include "ui/KTBlurrableImageView.h"

#include <mutex>

#include "platform/foundation/Dispatch.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Screen.h"

namespace kestroval {

using platform::Image;
using platform::ImageView;
using platform::Rect;

// What the workers write: they may outlive the view.
struct KTBlurrableImageView::Shared {
  std::mutex mutex;
  std::shared_ptr<const Image> blurredImage;
};

std::shared_ptr<KTBlurrableImageView> KTBlurrableImageView::create(Rect frame) {
  auto view = make<KTBlurrableImageView>(frame);
  view->setup();
  return view;
}

KTBlurrableImageView::KTBlurrableImageView(const Rect& frame) : View(frame), shared_(std::make_shared<Shared>()) {}

KTBlurrableImageView::~KTBlurrableImageView() {
  if (imageView_) imageView_->imageDidChange = nullptr;
}

void KTBlurrableImageView::setup() {
  // Placed at the view's own origin so both layers cover it exactly, wherever the view sits.
  Rect inside({0, 0}, frame().size);
  imageView_ = ImageView::create(inside);
  blurredImageView_ = ImageView::create(inside);
  for (auto& v : {imageView_, blurredImageView_}) {
    v->setContentMode(contentMode());
    v->setAutoresizingMask(autoresizingMask() | platform::Autoresizing::FlexibleWidth |
                           platform::Autoresizing::FlexibleHeight);
  }
  blurredImageView_->setAlpha(0);
  addSubview(imageView_);
  addSubview(blurredImageView_);
  std::weak_ptr<KTBlurrableImageView> weak = std::static_pointer_cast<KTBlurrableImageView>(shared_from_this());
  imageView_->imageDidChange = [weak](const std::shared_ptr<const Image>& image) {
    if (auto self = weak.lock()) self->imageChanged(image);
  };
}

std::shared_ptr<const Image> KTBlurrableImageView::blurredImage() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->blurredImage;
}

void KTBlurrableImageView::setBlur(double blur) { blurredImageView_->setAlpha(blur); }

std::shared_ptr<const Image> KTBlurrableImageView::blurredImageForImage(const Image& image, double screenScale) {
  if (screenScale <= 0) screenScale = 1;
  // Drawn at the screen's scale first, so the radius is ten screen pixels and the result is cropped to
  // the picture's own size in points.
  std::shared_ptr<const Image> source = image.upright();
  if (source->scale() != screenScale) source = source->scaledToSize(image.size(), screenScale);
  return source->blurred(kBlurRadiusPixels / screenScale);
}

void KTBlurrableImageView::imageChanged(const std::shared_ptr<const Image>& image) {
  // Never show an old blur over a new picture: until the blur ends the top layer shows the sharp one.
  blurredImageView_->setImage(image);
  if (!image) return;
  double scale = platform::Screen::mainScreen().scale();
  std::weak_ptr<KTBlurrableImageView> weak = std::static_pointer_cast<KTBlurrableImageView>(shared_from_this());
  auto shared = shared_;
  platform::dispatchGlobal([weak, shared, image, scale] {
    auto blurred = blurredImageForImage(*image, scale);
    {
      std::lock_guard lock(shared->mutex);
      shared->blurredImage = blurred;
    }
    platform::dispatchMain([weak, image, blurred] {
      auto self = weak.lock();
      bool applied = self && self->imageView_->image() == image;
      if (applied) self->blurredImageView_->setImage(blurred);
      if (self && self->blurDidFinish) self->blurDidFinish(applied);
    });
  });
}

}  // namespace kestroval
