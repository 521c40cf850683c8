#include "ui/KTListItemView.h"

#include <algorithm>

namespace kestroval {

using platform::ContentMode;
using platform::Image;
using platform::ImageView;
using platform::Rect;
using platform::Size;

std::shared_ptr<KTListItemView> KTListItemView::create(const Rect& frame) { return View::make<KTListItemView>(frame); }

KTListItemView::KTListItemView(const Rect& frame) : View(frame) {
  titleSubtitleView_ = KTTitleSubtitleView::create();
  titleSubtitleView_->setMaximumNumberOfTitleLines(0);
  titleSubtitleView_->setMaximumNumberOfSubtitleLines(0);
  leftImageView_ = ImageView::create();
  leftImageView_->setContentMode(ContentMode::ScaleAspectFill);
  leftImageView_->layer().setCornerRadius(kThumbnailCornerRadius);
  leftImageView_->setClipsToBounds(true);
  rightInnerImageView_ = ImageView::create();
  rightInnerImageView_->setContentMode(ContentMode::ScaleAspectFill);
  rightOuterImageView_ = ImageView::create();
  rightOuterImageView_->setContentMode(ContentMode::ScaleAspectFill);
  addSubview(leftImageView_);
  addSubview(titleSubtitleView_);
  addSubview(rightInnerImageView_);
  addSubview(rightOuterImageView_);
}

void KTListItemView::setTitle(const std::string& title) {
  titleSubtitleView_->setTitle(title);
  setNeedsLayout();
}

void KTListItemView::setSubtitle(const std::string& subtitle) {
  titleSubtitleView_->setSubtitle(subtitle);
  setNeedsLayout();
}

void KTListItemView::setMaximumNumberOfTitleLines(int lines) {
  titleSubtitleView_->setMaximumNumberOfTitleLines(lines);
  setNeedsLayout();
}

void KTListItemView::setMaximumNumberOfSubtitleLines(int lines) {
  titleSubtitleView_->setMaximumNumberOfSubtitleLines(lines);
  setNeedsLayout();
}

void KTListItemView::setLeftImage(std::shared_ptr<const Image> image) {
  leftImageView_->setImage(std::move(image));
  setNeedsLayout();
}

void KTListItemView::setRightInnerImage(std::shared_ptr<const Image> image) {
  rightInnerImageView_->setImage(std::move(image));
  setNeedsLayout();
}

void KTListItemView::setRightOuterImage(std::shared_ptr<const Image> image) {
  rightOuterImageView_->setImage(std::move(image));
  setNeedsLayout();
}

void KTListItemView::setBackgroundColor(const platform::Color& color) {
  View::setBackgroundColor(color);
  leftImageView_->setBackgroundColor(color);
  rightInnerImageView_->setBackgroundColor(color);
  rightOuterImageView_->setBackgroundColor(color);
  titleSubtitleView_->setBackgroundColor(color);
}

Size KTListItemView::totalSizeOfImageViewsAndSpaces() const {
  Size total{leftImage() ? 59.0 : 16.0, leftImage() ? kMinimumHeight : 0.0};
  for (const auto& image : {rightInnerImage(), rightOuterImage()}) {
    if (!image) continue;
    Size s = image->size();
    total.width += s.width + kMargin;
    total.height = std::max(total.height, s.height + 2 * kMargin);
  }
  return total;
}

Size KTListItemView::sizeThatFits(Size size) const {
  Size allowance = totalSizeOfImageViewsAndSpaces();
  Size text = titleSubtitleView_->sizeThatFits({size.width - allowance.width, 0});
  return {allowance.width + text.width, std::max({kMinimumHeight, allowance.height, text.height + 2 * kMargin})};
}

void KTListItemView::layoutSubviews() {
  View::layoutSubviews();
  double W = bounds().size.width, H = bounds().size.height;
  auto left = leftImage(), inner = rightInnerImage(), outer = rightOuterImage();
  leftImageView_->setHidden(!left);
  rightInnerImageView_->setHidden(!inner);
  rightOuterImageView_->setHidden(!outer);

  double textX = kMargin;
  if (left) {
    leftImageView_->setFrame(Rect(kMargin, kMargin, kThumbnailSide, kThumbnailSide));
    textX = 51;
  }
  double innerRight = W - kMargin;
  if (outer) {
    Size s = outer->size();
    rightOuterImageView_->setFrame(Rect(W - kMargin - s.width, H / 2 - s.height / 2, s.width, s.height));
    innerRight = rightOuterImageView_->frame().minX() - kMargin;
  }
  if (inner) {
    Size s = inner->size();
    rightInnerImageView_->setFrame(Rect(innerRight - s.width, H / 2 - s.height / 2, s.width, s.height));
  }
  double w = W - kMargin - (left ? 43 : 0) - (inner ? inner->size().width + kMargin : 0) -
             (outer ? outer->size().width + kMargin : 0) - kMargin;
  titleSubtitleView_->setFrame(Rect(0, 0, w, 0));
  Size fitted = titleSubtitleView_->sizeThatFits(titleSubtitleView_->bounds().size);
  titleSubtitleView_->setFrame(Rect(textX, H / 2 - fitted.height / 2, fitted.width, fitted.height));
  titleSubtitleView_->setNeedsLayout();
  titleSubtitleView_->layoutIfNeeded();
}

}  // namespace kestroval
