#include "ui/KTTitleSubtitleView.h"

#include <algorithm>

namespace kestroval {

using platform::Font;
using platform::Label;
using platform::Rect;
using platform::Size;

std::shared_ptr<KTTitleSubtitleView> KTTitleSubtitleView::create(const Rect& frame) {
  return View::make<KTTitleSubtitleView>(frame);
}

KTTitleSubtitleView::KTTitleSubtitleView(const Rect& frame) : View(frame) {
  titleLabel_ = Label::create();
  titleLabel_->setFont(Font::fontWithName(kTitleFontName, kTitleFontSize));
  subtitleLabel_ = Label::create();
  subtitleLabel_->setFont(Font::fontWithName(kSubtitleFontName, kSubtitleFontSize));
  addSubview(titleLabel_);
  addSubview(subtitleLabel_);
}

void KTTitleSubtitleView::setTitle(const std::string& title) {
  titleLabel_->setText(title);
  setNeedsLayout();
}

void KTTitleSubtitleView::setSubtitle(const std::string& subtitle) {
  subtitleLabel_->setText(subtitle);
  setNeedsLayout();
}

void KTTitleSubtitleView::setMaximumNumberOfTitleLines(int lines) {
  titleLabel_->setNumberOfLines(lines);
  setNeedsLayout();
}

void KTTitleSubtitleView::setMaximumNumberOfSubtitleLines(int lines) {
  subtitleLabel_->setNumberOfLines(lines);
  setNeedsLayout();
}

void KTTitleSubtitleView::setBackgroundColor(const platform::Color& color) {
  View::setBackgroundColor(color);
  titleLabel_->setBackgroundColor(color);
  subtitleLabel_->setBackgroundColor(color);
}

Size KTTitleSubtitleView::sizeThatFits(Size size) const {
  bool hasTitle = !title().empty(), hasSubtitle = !subtitle().empty();
  Size t = hasTitle ? titleLabel_->sizeThatFits(size) : Size{};
  Size s = hasSubtitle ? subtitleLabel_->sizeThatFits(size) : Size{};
  if (hasTitle && hasSubtitle)
    return {std::min(std::max(t.width, s.width), size.width), t.height + s.height};
  if (hasTitle) return {std::min(t.width, size.width), t.height};
  if (hasSubtitle) return {std::min(s.width, size.width), s.height};
  return {0, 0};
}

namespace {
// Gives the label the whole box, fits it to its text and keeps it no wider than the box.
void fitLabel(Label& label, double y, Size box) {
  label.setFrame(Rect(0, y, box.width, box.height));
  label.sizeToFit();
  Rect f = label.frame();
  f.size.width = std::min(f.size.width, box.width);
  label.setFrame(f);
}
}  // namespace

void KTTitleSubtitleView::layoutSubviews() {
  View::layoutSubviews();
  bool hasTitle = !title().empty(), hasSubtitle = !subtitle().empty();
  titleLabel_->setHidden(!hasTitle);
  subtitleLabel_->setHidden(!hasSubtitle);
  Size box = bounds().size;
  if (verticalAlignment_ == kBottom) {
    fitLabel(*subtitleLabel_, 0, box);
    Rect s = subtitleLabel_->frame();
    s.origin.y = box.height - s.size.height;
    subtitleLabel_->setFrame(s);
    fitLabel(*titleLabel_, 0, box);
    Rect t = titleLabel_->frame();
    t.origin.y = box.height - t.size.height - s.size.height;
    titleLabel_->setFrame(t);
    return;
  }
  double offset = 0;
  if (verticalAlignment_ == kCenter) offset = (box.height - sizeThatFits(box).height) * 0.5;
  fitLabel(*titleLabel_, offset, box);
  double subtitleY = offset + (hasTitle ? titleLabel_->frame().size.height : 0);
  fitLabel(*subtitleLabel_, subtitleY, box);
}

}  // namespace kestroval
