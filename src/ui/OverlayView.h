#pragma once
// A small modal panel laid over the whole screen: the screen behind is dimmed, the panel slides in from
// one side with a short bounce and leaves towards a side. Subclasses build their content in loadView with
// createContentContainterViewWithSize; the caller adds the overlay to a view and calls show.
#include <functional>
#include <memory>

#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/View.h"

namespace platform {
class NotificationCenter;
}

namespace kestroval {

class OverlayView : public platform::View {
 public:
  enum Transition : int { kTop = 0, kBottom = 1, kRight = 2, kLeft = 3, kFade = 4 };
  static constexpr double kDefaultDuration = 0.2;
  static constexpr double kDimAlpha = 0.7;
  static constexpr double kContainerInset = 10;
  static constexpr double kCornerRadius = 10;
  static constexpr double kEntryTurn = 0.0034906585;  // 0.2 degrees

  static std::shared_ptr<OverlayView> create(const platform::Rect& frame);
  ~OverlayView() override;

  int transitionEnter() const { return transitionEnter_; }
  void setTransitionEnter(int t) { transitionEnter_ = t; }
  int transitionExit() const { return transitionExit_; }
  void setTransitionExit(int t) { transitionExit_ = t; }
  double animationDuration() const { return animationDuration_; }
  void setAnimationDuration(double d) { animationDuration_ = d; }

  // The moving unit, the rounded container inside it, and the pieces show adds.
  std::shared_ptr<platform::View> panel() const { return panel_; }
  std::shared_ptr<platform::View> container() const { return container_; }
  std::shared_ptr<platform::View> dimView() const { return dim_; }
  std::shared_ptr<platform::Button> closeButton() const { return closeButton_; }
  std::shared_ptr<platform::ImageView> borderShadowView() const { return borderShadow_; }

  virtual void loadView() {}
  void createContentContainterViewWithSize(platform::Size size);
  virtual void show();
  void hide(bool animated);
  void hide() { hide(true); }
  void orientationDidChangeNotification();

  // The panel's frame when centred in the overlay.
  platform::Rect centredPanelFrame() const;
  // Tests pin the exit's random tilt: the source returns a whole number below its argument.
  static void setRandomSourceForTesting(std::function<int(int)> source);

 protected:
  explicit OverlayView(const platform::Rect& frame);
  platform::Rect panelFrameShifted(double dx, double dy) const;

 private:
  void runEntryStage(int stage);

  int transitionEnter_ = kTop;
  int transitionExit_ = kTop;
  double animationDuration_ = 0;
  std::shared_ptr<platform::View> panel_;
  std::shared_ptr<platform::View> container_;
  std::shared_ptr<platform::ImageView> background_;
  std::shared_ptr<platform::View> dim_;
  std::shared_ptr<platform::Button> closeButton_;
  std::shared_ptr<platform::ImageView> borderShadow_;
  std::shared_ptr<void> orientationObserver_;
};

}  // namespace kestroval
