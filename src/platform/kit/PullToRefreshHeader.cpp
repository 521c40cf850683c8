#include "platform/kit/PullToRefreshHeader.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Dispatch.h"
#include "platform/kit/ActivityIndicatorView.h"
#include "platform/kit/Label.h"
#include "platform/kit/ScrollView.h"

namespace platform {

namespace {

// Making a formatter costs more than the rest of a header, and every list with a header shows the date
// when it opens and after each load: one is kept a thread, made again when the locale or zone changed.
// The text shows the minute, so headers refreshed within one minute take the text made the first time.
std::string lastUpdatedText(Date date) {
  thread_local std::unique_ptr<DateFormatter> kept;
  thread_local std::string keptLocale;
  thread_local std::string keptZone;
  thread_local double keptMinute = 0;
  thread_local std::string keptText;
  const Locale locale = Locale::current();
  const TimeZone zone = TimeZone::localTimeZone();
  if (!kept || keptLocale != locale.identifier() || keptZone != zone.name()) {
    kept = std::make_unique<DateFormatter>();
    kept->setDateFormat("MM/dd/yyyy hh:mm a");
    keptLocale = locale.identifier();
    keptZone = zone.name();
    keptText.clear();
  }
  const double minute = std::floor(date.timeIntervalSince1970() / 60);
  if (keptText.empty() || minute != keptMinute) {
    keptText = kept->stringFromDate(date);
    keptMinute = minute;
  }
  return keptText;
}

}  // namespace

std::shared_ptr<PullToRefreshHeader> PullToRefreshHeader::create(Rect frame) {
  return View::make<PullToRefreshHeader>(frame);
}

PullToRefreshHeader::PullToRefreshHeader(const Rect& frame) : View(frame) {
  setAutoresizingMask(Autoresizing::FlexibleWidth);
  double w = frame.size.width, h = frame.size.height;
  Color text = Color::fromRGB255(87, 108, 137);
  lastUpdated_ = Label::create(Rect(0, h - 30, w, 20));
  lastUpdated_->setAutoresizingMask(Autoresizing::FlexibleWidth);
  lastUpdated_->setFont(Font::systemFontOfSize(12));
  lastUpdated_->setTextColor(text);
  lastUpdated_->setTextAlignment(TextAlignment::Center);
  addSubview(lastUpdated_);
  status_ = Label::create(Rect(0, h - 48, w, 20));
  status_->setAutoresizingMask(Autoresizing::FlexibleWidth);
  status_->setFont(Font::boldSystemFontOfSize(13));
  status_->setTextColor(text);
  status_->setTextAlignment(TextAlignment::Center);
  addSubview(status_);
  spinner_ = ActivityIndicatorView::createWithStyle(ActivityIndicatorViewStyle::Gray);
  spinner_->setFrame(Rect(25, h - 38, 20, 20));
  addSubview(spinner_);
  setState(PullRefreshState::Normal);
}

Color PullToRefreshHeader::textColor() const { return status_->textColor(); }

void PullToRefreshHeader::setTextColor(const Color& color) {
  status_->setTextColor(color);
  lastUpdated_->setTextColor(color);
}

void PullToRefreshHeader::setState(PullRefreshState state) {
  state_ = state;
  switch (state) {
    case PullRefreshState::Normal:
      status_->setText("Pull down to refresh...");
      spinner_->stopAnimating();
      refreshLastUpdatedDate();
      break;
    case PullRefreshState::Pulling:
      status_->setText("Release to refresh...");
      break;
    case PullRefreshState::Loading:
      status_->setText("Loading...");
      spinner_->startAnimating();
      break;
  }
}

void PullToRefreshHeader::refreshLastUpdatedDate() {
  auto d = delegate();
  auto date = d ? d->pullToRefreshHeaderDataSourceLastUpdated(*this) : std::nullopt;
  if (!date) {
    lastUpdated_->setText("");
    return;
  }
  lastUpdated_->setText("Last Updated: " + lastUpdatedText(*date));
}

bool PullToRefreshHeader::delegateIsLoading() {
  auto d = delegate();
  return d && d->pullToRefreshHeaderDataSourceIsLoading(*this);
}

void PullToRefreshHeader::setTopInset(ScrollView& scrollView, double top) {
  EdgeInsets inset = scrollView.contentInset();
  if (inset.top == top) return;
  inset.top = top;
  scrollView.setContentInset(inset);
}

void PullToRefreshHeader::scrollViewDidScroll(ScrollView& scrollView) {
  double y = scrollView.contentOffset().y;
  if (state_ == PullRefreshState::Loading) {
    // Keep the header in view while loading, without holding content that was scrolled up.
    setTopInset(scrollView, std::min(std::max(-y, 0.0), kLoadingInset));
    return;
  }
  if (!scrollView.isDragging()) return;
  bool loading = delegateIsLoading();
  if (state_ == PullRefreshState::Pulling && y > -kTriggerDistance && y < 0 && !loading)
    setState(PullRefreshState::Normal);
  else if (state_ == PullRefreshState::Normal && y < -kTriggerDistance && !loading)
    setState(PullRefreshState::Pulling);
  if (scrollView.contentInset().top != 0) setTopInset(scrollView, 0);
}

void PullToRefreshHeader::scrollViewDidEndDragging(ScrollView& scrollView) {
  if (scrollView.contentOffset().y > -kTriggerDistance || delegateIsLoading()) return;
  auto keep = shared_from_this();
  if (auto d = delegate()) d->pullToRefreshHeaderDidTriggerRefresh(*this);
  setState(PullRefreshState::Loading);
  // After the scroll view has finished with the release (it settles on the offset it chose at the lift),
  // hold the header in view.
  std::weak_ptr<View> weakScroll = scrollView.weak_from_this();
  std::weak_ptr<View> weakSelf = weak_from_this();
  dispatchMain([weakScroll, weakSelf] {
    auto scroll = std::static_pointer_cast<ScrollView>(weakScroll.lock());
    auto self = std::static_pointer_cast<PullToRefreshHeader>(weakSelf.lock());
    if (!scroll || !self || self->state_ != PullRefreshState::Loading) return;
    View::animateWithDuration(0.2, [&] {
      self->setTopInset(*scroll, kLoadingInset);
      if (scroll->contentOffset().y > -kLoadingInset)
        scroll->setContentOffsetAnimated({scroll->contentOffset().x, -kLoadingInset}, false);
    });
  });
}

void PullToRefreshHeader::finishRefreshing(ScrollView& scrollView) {
  auto scroll = std::static_pointer_cast<ScrollView>(scrollView.shared_from_this());
  const bool headerShown = scroll->contentInset().top != 0 || (scroll->contentOffset().y < 0 && !scroll->isDragging());
  // A refresh nobody pulled (the list's own reload) has nothing to spring back: no animation to run.
  if (headerShown) View::animateWithDuration(kSpringDuration, [this, scroll] {
    setTopInset(*scroll, 0);
    if (scroll->contentOffset().y < 0 && !scroll->isDragging()) scroll->setContentOffset({scroll->contentOffset().x, 0});
  });
  setState(PullRefreshState::Normal);
}

}  // namespace platform
