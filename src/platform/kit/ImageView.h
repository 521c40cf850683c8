#pragma once
// Shows an image placed by the content mode; can cycle through animation images.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/kit/View.h"

namespace platform {

class ImageView : public View {
 public:
  static std::shared_ptr<ImageView> create(Rect frame = {});
  // A view with the image's size at the origin.
  static std::shared_ptr<ImageView> createWithImage(std::shared_ptr<const Image> image);

  std::shared_ptr<const Image> image() const { return image_; }
  void setImage(std::shared_ptr<const Image> image);
  // Told after every setImage, the same image again included (views that follow the picture shown).
  std::function<void(const std::shared_ptr<const Image>& image)> imageDidChange;
  std::shared_ptr<const Image> highlightedImage() const { return highlightedImage_; }
  void setHighlightedImage(std::shared_ptr<const Image> image);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);
  // The image currently shown (highlighted image while highlighted, when there is one).
  std::shared_ptr<const Image> displayedImage() const;

  const std::vector<std::shared_ptr<const Image>>& animationImages() const { return animationImages_; }
  void setAnimationImages(std::vector<std::shared_ptr<const Image>> images) { animationImages_ = std::move(images); }
  double animationDuration() const { return animationDuration_; }
  void setAnimationDuration(double d) { animationDuration_ = d; }
  int animationRepeatCount() const { return animationRepeatCount_; }
  void setAnimationRepeatCount(int n) { animationRepeatCount_ = n; }
  void startAnimating() { animating_ = !animationImages_.empty(); }
  void stopAnimating() { animating_ = false; }
  bool isAnimating() const { return animating_; }

  Size sizeThatFits(Size size) const override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  std::string keptDrawingKey() const override;

  // Where an image of a size goes in a rectangle under a content mode.
  static Rect rectForContentMode(ContentMode mode, Size imageSize, const Rect& bounds);

 protected:
  explicit ImageView(const Rect& frame = {});

 private:
  std::shared_ptr<const Image> image_;
  std::shared_ptr<const Image> highlightedImage_;
  bool highlighted_ = false;
  std::vector<std::shared_ptr<const Image>> animationImages_;
  double animationDuration_ = 0;
  int animationRepeatCount_ = 0;
  bool animating_ = false;
};

}  // namespace platform
