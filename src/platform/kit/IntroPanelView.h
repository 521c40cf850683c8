#pragma once
// The intro-panel pager: panels side by side in a paging scroll view with page dots and a skip button
// over a dimmed background. It fades in over a view, reports page changes, and reports that it has
// finished when the user skips or scrolls past the last panel.
#include <memory>
#include <vector>

#include "platform/kit/ScrollView.h"
#include "platform/kit/View.h"

namespace platform {

class Button;
class IntroPanelView;
class PageControl;

class IntroPanelViewDelegate {
 public:
  virtual ~IntroPanelViewDelegate() = default;
  virtual void introDidFinish(IntroPanelView&) {}
  virtual void introDidChangeToPanel(IntroPanelView&, int) {}
};

class IntroPanelView : public View, public ScrollViewDelegate {
 public:
  static std::shared_ptr<IntroPanelView> create(Rect frame, std::vector<std::shared_ptr<View>> panels);

  const std::vector<std::shared_ptr<View>>& panels() const { return panels_; }
  std::shared_ptr<ScrollView> scrollView() const { return scrollView_; }
  std::shared_ptr<PageControl> pageControl() const { return pageControl_; }
  std::shared_ptr<Button> skipButton() const { return skipButton_; }
  int currentPanelIndex() const { return current_; }
  std::shared_ptr<IntroPanelViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<IntroPanelViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // Added to the view and faded in over the duration.
  void showInViewAnimateDuration(const std::shared_ptr<View>& view, double duration);
  // Faded out over the duration, then removed.
  void hideWithFadeOutDuration(double duration);
  void skip();

  void layoutSubviews() override;
  void scrollViewDidScroll(ScrollView& scrollView) override;

 protected:
  IntroPanelView(const Rect& frame, std::vector<std::shared_ptr<View>> panels);

 private:
  void build();
  void finish();
  std::vector<std::shared_ptr<View>> panels_;
  std::shared_ptr<ScrollView> scrollView_;
  std::shared_ptr<PageControl> pageControl_;
  std::shared_ptr<Button> skipButton_;
  std::weak_ptr<IntroPanelViewDelegate> delegate_;
  int current_ = 0;
  bool finished_ = false;
};

}  // namespace platform
