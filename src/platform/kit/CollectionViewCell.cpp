#include "platform/kit/CollectionViewCell.h"

namespace platform {

std::shared_ptr<CollectionReusableView> CollectionReusableView::create(const std::string& reuseIdentifier) {
  return View::make<CollectionReusableView>(reuseIdentifier);
}

std::shared_ptr<CollectionViewCell> CollectionViewCell::create(const std::string& reuseIdentifier) {
  return View::make<CollectionViewCell>(reuseIdentifier);
}

CollectionViewCell::CollectionViewCell(const std::string& reuseIdentifier) : CollectionReusableView(reuseIdentifier) {
  contentView_ = View::create();
  addSubview(contentView_);
}

void CollectionViewCell::setBackgroundView(std::shared_ptr<View> view) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(view);
  if (backgroundView_) insertSubviewAtIndex(backgroundView_, 0);
  setNeedsLayout();
}

void CollectionViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
  if (selectedBackground_) selectedBackground_->removeFromSuperview();
  selectedBackground_ = std::move(view);
  if (selectedBackground_) insertSubviewBelowSubview(selectedBackground_, contentView_);
  updateLook();
  setNeedsLayout();
}

void CollectionViewCell::setSelected(bool selected) {
  selected_ = selected;
  updateLook();
}

void CollectionViewCell::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  updateLook();
}

void CollectionViewCell::updateLook() {
  if (selectedBackground_) selectedBackground_->setHidden(!(selected_ || highlighted_));
}

void CollectionViewCell::prepareForReuse() {
  selected_ = false;
  highlighted_ = false;
  updateLook();
}

void CollectionViewCell::layoutSubviews() {
  View::layoutSubviews();
  Rect b = bounds();
  contentView_->setFrame(b);
  if (backgroundView_) backgroundView_->setFrame(b);
  if (selectedBackground_) selectedBackground_->setFrame(b);
}

}  // namespace platform
