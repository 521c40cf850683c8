#include "platform/kit/IntroPanelView.h"

#include <algorithm>
#include <cmath>

#include "platform/kit/Button.h"
#include "platform/kit/PageControl.h"

namespace platform {

namespace {
constexpr double kDotsHeight = 36;
}

std::shared_ptr<IntroPanelView> IntroPanelView::create(Rect frame, std::vector<std::shared_ptr<View>> panels) {
  auto view = make<IntroPanelView>(frame, std::move(panels));
  view->build();
  return view;
}

IntroPanelView::IntroPanelView(const Rect& frame, std::vector<std::shared_ptr<View>> panels)
    : View(frame), panels_(std::move(panels)) {}

void IntroPanelView::build() {
  Size s = bounds().size;
  unsigned fill = Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight;
  scrollView_ = ScrollView::create(Rect(0, 0, s.width, s.height));
  scrollView_->setPagingEnabled(true);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setAutoresizingMask(fill);
  scrollView_->setDelegate(std::static_pointer_cast<IntroPanelView>(shared_from_this()));
  addSubview(scrollView_);
  for (auto& panel : panels_) scrollView_->addSubview(panel);
  pageControl_ = PageControl::create(Rect(0, s.height - kDotsHeight, s.width, kDotsHeight));
  pageControl_->setNumberOfPages(int(panels_.size()));
  pageControl_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
  addSubview(pageControl_);
  skipButton_ = Button::create(Rect(s.width - 80, s.height - kDotsHeight, 70, kDotsHeight));
  skipButton_->setTitleForState("Skip", ControlState::Normal);
  skipButton_->setAutoresizingMask(Autoresizing::FlexibleLeftMargin | Autoresizing::FlexibleTopMargin);
  std::weak_ptr<IntroPanelView> weak = std::static_pointer_cast<IntroPanelView>(shared_from_this());
  skipButton_->addTargetActionForControlEvents(
      [weak](Control&) {
        if (auto self = weak.lock()) self->skip();
      },
      ControlEvents::TouchUpInside);
  addSubview(skipButton_);
  setNeedsLayout();
}

void IntroPanelView::layoutSubviews() {
  Size s = scrollView_->bounds().size;
  for (size_t i = 0; i < panels_.size(); ++i) panels_[i]->setFrame(Rect(double(i) * s.width, 0, s.width, s.height));
  // One page of room past the last panel: scrolling there finishes the intro.
  scrollView_->setContentSize(Size{s.width * double(panels_.size() + 1), s.height});
}

void IntroPanelView::showInViewAnimateDuration(const std::shared_ptr<View>& view, double duration) {
  setAlpha(0);
  view->addSubview(shared_from_this());
  auto self = shared_from_this();
  animateWithDuration(duration, [self] { self->setAlpha(1); });
}

void IntroPanelView::hideWithFadeOutDuration(double duration) {
  auto self = shared_from_this();
  animateWithDuration(duration, [self] { self->setAlpha(0); }, [self](bool) { self->removeFromSuperview(); });
}

void IntroPanelView::skip() { finish(); }

void IntroPanelView::finish() {
  if (finished_) return;
  finished_ = true;
  if (auto d = delegate()) d->introDidFinish(*this);
}

void IntroPanelView::scrollViewDidScroll(ScrollView& scroll) {
  double w = scroll.bounds().size.width;
  if (w <= 0) return;
  int page = int(std::floor(scroll.contentOffset().x / w + 0.5));
  if (page >= int(panels_.size())) {
    finish();
    return;
  }
  page = std::max(page, 0);
  if (page != current_) {
    current_ = page;
    pageControl_->setCurrentPage(page);
    if (auto d = delegate()) d->introDidChangeToPanel(*this, page);
  }
}

}  // namespace platform
