#pragma once
// The pull-down-to-search hint: a banner over the status bar with a finger that repeats the gesture;
// when the user performs it, the banner turns into a short success message. Touches outside the banner
// reach the screen underneath, so the gesture can be made there.
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/View.h"

namespace platform {
class Button;
class ImageView;
class KeyframeAnimation;
class Label;
class Timer;
}  // namespace platform

namespace kestroval {

class KTGestureTutorialView;

class KTGestureTutorialViewDelegate {
 public:
  virtual ~KTGestureTutorialViewDelegate() = default;
  virtual void gestureTutorialViewDidShow(KTGestureTutorialView&) {}
  virtual void gestureTutorialViewDidHideWithSuccess(KTGestureTutorialView&, bool) {}
};

class KTGestureTutorialView : public platform::View {
 public:
  static constexpr const char* kBounceKey = "tutorialBounce";
  static constexpr const char* kPathKey = "gesturePathAnimation";
  static constexpr const char* kFadeKey = "gestureFadeInFadeOutAnimation";
  static constexpr const char* kTransformKey = "gestureTransformAnimation";
  static constexpr const char* kSuccessKey = "hideUnHideAnimation";

  // How often the finger is moved along its cycle.
  static constexpr double kFingerFrameSeconds = 1.0 / 30;

  static std::shared_ptr<KTGestureTutorialView> create(platform::Rect frame);
  ~KTGestureTutorialView() override;

  void setTutorialText(const std::string& text);
  void setSuccessText(const std::string& text);
  const std::vector<platform::Point>& gesturePathValues() const { return gesturePathValues_; }
  void setGesturePathValues(std::vector<platform::Point> points);
  double gestureAnimationDuration() const { return gestureAnimationDuration_; }
  void setGestureAnimationDuration(double seconds) { gestureAnimationDuration_ = seconds; }
  std::shared_ptr<KTGestureTutorialViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<KTGestureTutorialViewDelegate> delegate) { delegate_ = std::move(delegate); }

  void show(bool flag);
  void hide();
  void hideSuccess(bool animated, bool success);

  std::shared_ptr<platform::View> tutorialHeaderView() const { return tutorialHeaderView_; }
  std::shared_ptr<platform::View> successHeaderView() const { return successHeaderView_; }
  std::shared_ptr<platform::Label> tutorialLabel() const { return tutorialLabel_; }
  std::shared_ptr<platform::Label> successLabel() const { return successLabel_; }
  std::shared_ptr<platform::Button> closeButton() const { return closeButton_; }
  std::shared_ptr<platform::ImageView> touchView() const { return touchView_; }
  double previousWindowLevel() const { return previousWindowLevel_; }

  bool pointInside(platform::Point point, const platform::Event* event) const override;

 protected:
  explicit KTGestureTutorialView(const platform::Rect& frame);

 private:
  void build();
  void updatePathAnimation();
  void beginPathAnimation();
  void removeFingerAnimations();
  // The kit shows a layer's animations at their end state only: the finger's cycle is played here, frame
  // by frame on the clock, so that the finger moves as its three animations say instead of standing still.
  void playFingerCycle();
  void stopFingerCycle();
  void showFingerAtCycleTime(double seconds);
  void finish(bool success);

  std::vector<platform::Point> gesturePathValues_;
  double gestureAnimationDuration_ = 1.2;
  std::weak_ptr<KTGestureTutorialViewDelegate> delegate_;
  std::shared_ptr<platform::View> tutorialHeaderView_;
  std::shared_ptr<platform::View> successHeaderView_;
  std::shared_ptr<platform::Label> tutorialLabel_;
  std::shared_ptr<platform::Label> successLabel_;
  std::shared_ptr<platform::Button> closeButton_;
  std::shared_ptr<platform::ImageView> touchView_;
  std::shared_ptr<platform::KeyframeAnimation> pathAnimation_;
  std::shared_ptr<platform::Timer> fingerFrames_;
  double fingerCycleStart_ = 0;
  double previousWindowLevel_ = 0;
  bool finished_ = false;
};

}  // namespace kestroval
