#include "platform/kit/FullscreenImageViewController.h"

#include "platform/graphics/Font.h"
#include "platform/kit/Gestures.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/RemoteImageLoader.h"
#include "platform/kit/Screen.h"

namespace platform {

namespace {
constexpr double kTitleHeight = 44;
}

std::shared_ptr<FullscreenImageViewController> FullscreenImageViewController::create(
    const std::string& imageURL, std::shared_ptr<const Image> placeholderImage) {
  struct Made : FullscreenImageViewController {
    Made(std::string u, std::shared_ptr<const Image> p) : FullscreenImageViewController(std::move(u), std::move(p)) {}
  };
  return std::make_shared<Made>(imageURL, std::move(placeholderImage));
}

FullscreenImageViewController::FullscreenImageViewController(std::string imageURL,
                                                             std::shared_ptr<const Image> placeholder)
    : imageURL_(std::move(imageURL)), placeholder_(std::move(placeholder)) {}

void FullscreenImageViewController::setTitleText(const std::string& text) {
  titleText_ = text;
  if (titleLabel_) titleLabel_->setText(text);
}

std::shared_ptr<ImageView> FullscreenImageViewController::imageView() {
  loadViewIfNeeded();
  return imageView_;
}

std::shared_ptr<Label> FullscreenImageViewController::titleLabel() {
  loadViewIfNeeded();
  return titleLabel_;
}

void FullscreenImageViewController::loadView() {
  Rect bounds = Screen::mainScreen().bounds();
  auto root = View::create(bounds);
  root->setBackgroundColor(Color::blackColor());
  imageView_ = ImageView::create(Rect(0, 0, bounds.size.width, bounds.size.height - kTitleHeight));
  imageView_->setContentMode(ContentMode::ScaleAspectFit);
  imageView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
  titleLabel_ = Label::create(Rect(0, bounds.size.height - kTitleHeight, bounds.size.width, kTitleHeight));
  titleLabel_->setTextColor(Color::whiteColor());
  titleLabel_->setTextAlignment(TextAlignment::Center);
  titleLabel_->setFont(Font::systemFontOfSize(17));
  titleLabel_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
  titleLabel_->setText(titleText_);
  root->addSubview(imageView_);
  root->addSubview(titleLabel_);
  setView(root);
}

void FullscreenImageViewController::viewDidLoad() {
  imageView_->setImage(placeholder_);
  if (!imageURL_.empty()) RemoteImageLoader::shared().setImageWithURL(imageView_, imageURL_, placeholder_);
  std::weak_ptr<ViewController> weak = shared_from_this();
  view()->addGestureRecognizer(TapGestureRecognizer::create([weak](GestureRecognizer&) {
    if (auto self = weak.lock()) self->dismissViewControllerAnimatedCompletion(true);
  }));
}

}  // namespace platform
