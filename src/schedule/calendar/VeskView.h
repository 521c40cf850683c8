#pragma once
// The calendar screen's view: a header (month title, arrows, weekday names), the month grid and a drag
// bar form the upper part; behind them the selected day's list covers the whole view, its first row below
// the drag bar. Dragging the bar, scrolling the list past the first-touched point, or pulling down from
// the navigation bar hides the upper part or brings it back, animated at the finger's speed.
#include <memory>
#include <string>
#include <vector>

#include "app/screens/KTNavBarDragDelegate.h"
#include "platform/kit/IndexPath.h"
#include "platform/kit/PropertyAnimator.h"
#include "platform/kit/View.h"
#include "schedule/calendar/VeskDate.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

namespace kestroval {

class VeskGridView;
class VeskLogic;
class VeskTableView;
class VeskViewDelegate;

class VeskView : public platform::View,
                 public KTNavBarDragDelegate,
                 public platform::PropertyAnimatable,
                 public platform::PropertyAnimatorDelegate {
 public:
  static constexpr double kHeaderHeight = 50;
  static constexpr double kDragBarHeight = 26;
  static constexpr int kSpeedFloor = 14;
  static constexpr double kSecondsPerPointAtSpeedOne = 0.04;
  static constexpr const char* kUpperOffsetProperty = "upperOffset";

  static std::shared_ptr<VeskView> initWithFrameDelegateLogic(const platform::Rect& frame,
                                                              std::weak_ptr<VeskViewDelegate> delegate,
                                                              std::shared_ptr<VeskLogic> logic);
  ~VeskView() override;

  int upperOffset() const { return upperOffset_; }
  void setUpperOffset(int offset);
  int minUpperOffset() const { return minUpperOffset_; }
  int upperContentHeight() const;
  int touchVelocity() const { return touchVelocity_; }

  void jumpToSelectedMonth();
  void slideUp();
  void slideDown();
  void selectDate(const VeskDate& date);
  void markTilesForDates(const std::vector<VeskDate>& dates);
  const VeskDate* selectedDate() const;
  bool isSliding() const;
  void showPreviousMonth();
  void showFollowingMonth();
  void didSelectEventWithIndexPath(const platform::IndexPath& path);

  void animateUpWithVelocity(int velocity);
  void animateDownWithVelocity(int velocity);
  void animateUp() { animateUpWithVelocity(kSpeedFloor); }
  // The duration of an animation over that distance at that speed (speed floor 14).
  static double animationDuration(int distance, int velocity);
  void checkUnderscroll();
  std::shared_ptr<platform::PropertyAnimator> animator() const { return animator_; }

  void navBarDragBegun() override;
  void draggedOutside(int distance) override;
  void dragEndedWithVelocity(int velocity) override;

  std::shared_ptr<VeskTableView> tableView() const { return tableView_; }
  std::shared_ptr<VeskGridView> gridView() const { return gridView_; }
  std::shared_ptr<platform::View> headerView() const { return headerView_; }
  std::shared_ptr<platform::Label> headerTitleLabel() const { return headerTitleLabel_; }
  std::shared_ptr<platform::View> dragView() const { return dragView_; }
  std::shared_ptr<platform::Button> previousMonthButton() const { return previousButton_; }
  std::shared_ptr<platform::Button> followingMonthButton() const { return followingButton_; }
  const std::vector<std::shared_ptr<platform::Label>>& weekdayLabels() const { return weekdayLabels_; }

  double valueForAnimatedProperty(const std::string& name) const override;
  void setValueForAnimatedProperty(const std::string& name, double value) override;
  void propertyAnimatorDidStop(platform::PropertyAnimator& animator, bool finished) override;

  void layoutSubviews() override;
  void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override;

 protected:
  explicit VeskView(const platform::Rect& frame);

 private:
  void build();
  void updateTitle(const std::string& title);
  void animateTo(int target, int velocity);

  std::weak_ptr<VeskViewDelegate> delegate_;
  std::shared_ptr<VeskLogic> logic_;
  std::shared_ptr<platform::View> headerView_;
  std::shared_ptr<platform::Label> headerTitleLabel_;
  std::shared_ptr<platform::Button> previousButton_;
  std::shared_ptr<platform::Button> followingButton_;
  std::vector<std::shared_ptr<platform::Label>> weekdayLabels_;
  std::shared_ptr<VeskGridView> gridView_;
  std::shared_ptr<platform::View> dragView_;
  std::shared_ptr<platform::View> dragHandle_;
  std::shared_ptr<VeskTableView> tableView_;
  std::shared_ptr<platform::PropertyAnimator> animator_;
  int upperOffset_ = 0;
  int minUpperOffset_ = 0;
  int lastYPosition_ = 0;
  int touchVelocity_ = 0;
};

}  // namespace kestroval
