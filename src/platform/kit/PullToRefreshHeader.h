#pragma once
// A header placed above a table's content (its frame ends at the content's top) that asks for a refresh
// when the table is pulled down past kTriggerDistance and let go. While loading it holds the table's top
// inset at kLoadingInset so that it stays in view; finishRefreshing springs the table back. The screen
// forwards its scroll view's did-scroll and did-end-dragging events to it.
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/kit/View.h"

namespace platform {

class ActivityIndicatorView;
class Label;
class PullToRefreshHeader;
class ScrollView;

enum class PullRefreshState { Normal, Pulling, Loading };

class PullToRefreshHeaderDelegate {
 public:
  virtual ~PullToRefreshHeaderDelegate() = default;
  virtual void pullToRefreshHeaderDidTriggerRefresh(PullToRefreshHeader&) {}
  // Whether the screen is loading already (a pull then does nothing).
  virtual bool pullToRefreshHeaderDataSourceIsLoading(PullToRefreshHeader&) { return false; }
  // None: no last-updated line.
  virtual std::optional<Date> pullToRefreshHeaderDataSourceLastUpdated(PullToRefreshHeader&) { return std::nullopt; }
};

class PullToRefreshHeader : public View {
 public:
  static constexpr double kTriggerDistance = 65;
  static constexpr double kLoadingInset = 60;
  static constexpr double kSpringDuration = 0.3;
  static std::shared_ptr<PullToRefreshHeader> create(Rect frame);

  std::shared_ptr<PullToRefreshHeaderDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<PullToRefreshHeaderDelegate> delegate) { delegate_ = std::move(delegate); }
  PullRefreshState state() const { return state_; }
  void setState(PullRefreshState state);
  Color textColor() const;
  void setTextColor(const Color& color);
  std::shared_ptr<Label> statusLabel() const { return status_; }
  std::shared_ptr<Label> lastUpdatedLabel() const { return lastUpdated_; }
  // Asks the delegate for the time of the last update and shows it.
  void refreshLastUpdatedDate();

  void scrollViewDidScroll(ScrollView& scrollView);
  void scrollViewDidEndDragging(ScrollView& scrollView);
  // Loading is over: back to normal, and the table springs back to its top.
  void finishRefreshing(ScrollView& scrollView);

 protected:
  explicit PullToRefreshHeader(const Rect& frame);

 private:
  bool delegateIsLoading();
  void setTopInset(ScrollView& scrollView, double top);
  PullRefreshState state_ = PullRefreshState::Normal;
  std::shared_ptr<Label> status_;
  std::shared_ptr<Label> lastUpdated_;
  std::shared_ptr<ActivityIndicatorView> spinner_;
  std::weak_ptr<PullToRefreshHeaderDelegate> delegate_;
};

}  // namespace platform
