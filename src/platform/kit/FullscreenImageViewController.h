#pragma once
// The full-screen image viewer: a black screen with one picture fitted in it and a title under it. It
// shows the placeholder at once and the picture from the address when it arrives; a tap closes it. The
// presenter may supply the zoom transition as the viewer's transitioning delegate.
#include <memory>
#include <string>

#include "platform/graphics/Image.h"
#include "platform/kit/ViewController.h"

namespace platform {

class ImageView;
class Label;

class FullscreenImageViewController : public ViewController {
 public:
  static std::shared_ptr<FullscreenImageViewController> create(const std::string& imageURL,
                                                                std::shared_ptr<const Image> placeholderImage);

  const std::string& imageURL() const { return imageURL_; }
  std::shared_ptr<const Image> placeholderImage() const { return placeholder_; }
  const std::string& titleText() const { return titleText_; }
  void setTitleText(const std::string& text);
  // The controller that supplies the custom (zoom) transition, when one does.
  std::shared_ptr<ViewController> transitioningDelegate() const { return transitioningDelegate_.lock(); }
  void setTransitioningDelegate(std::weak_ptr<ViewController> delegate) { transitioningDelegate_ = std::move(delegate); }

  std::shared_ptr<ImageView> imageView();
  std::shared_ptr<Label> titleLabel();

  void loadView() override;
  void viewDidLoad() override;

 protected:
  FullscreenImageViewController(std::string imageURL, std::shared_ptr<const Image> placeholder);

 private:
  std::string imageURL_;
  std::shared_ptr<const Image> placeholder_;
  std::string titleText_;
  std::weak_ptr<ViewController> transitioningDelegate_;
  std::shared_ptr<ImageView> imageView_;
  std::shared_ptr<Label> titleLabel_;
};

}  // namespace platform
