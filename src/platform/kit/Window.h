#pragma once
// A window: the root of a view tree on the screen. It delivers touches (through gesture recognisers,
// then to the hit view), keeps the first responder and lays out its tree on the main run loop. An alert
// shown in it stays above every other view of it, whatever is added or brought forward later, and the
// window itself then stands at the alerts' level among the windows.
#include <memory>
#include <vector>

#include "platform/kit/GestureRecognizer.h"
#include "platform/kit/View.h"

namespace platform {

namespace WindowLevel {
constexpr double Normal = 0;
constexpr double StatusBar = 1000;
constexpr double Alert = 2000;
}  // namespace WindowLevel

class ViewController;

class Window : public View {
 public:
  // A window with the screen's bounds when no frame is given.
  static std::shared_ptr<Window> create();
  static std::shared_ptr<Window> create(Rect frame);
  ~Window() override;

  void makeKeyAndVisible();
  void makeKeyWindow();
  bool isKeyWindow() const;
  double windowLevel() const { return level_; }
  void setWindowLevel(double level) { level_ = level; }
  // Where the window stands among the windows: its level, or the alerts' level while it shows an alert.
  double presentationLevel() const;
  // The view that fills the window (a controller's view); replaces the previous one.
  std::shared_ptr<View> rootView() const { return root_; }
  void setRootView(const std::shared_ptr<View>& view);

  // The controller whose view fills the window; setting one shows its view and tells it it appears.
  std::shared_ptr<ViewController> rootViewController() const { return rootController_; }
  void setRootViewController(std::shared_ptr<ViewController> controller);

  // Delivers one touch event (all touches of the event belong to this window).
  void sendEvent(const Event& event);

  std::shared_ptr<View> firstResponder() const { return firstResponder_.lock(); }

  // Layout requested by views of this window runs on the next turn of the main run loop.
  void scheduleLayout();

  void didAddSubview(View* subview) override;
  void didReorderSubviews() override;

 protected:
  explicit Window(const Rect& frame);

 private:
  friend class View;
  friend class GestureRecognizer;
  bool makeFirstResponder(const std::shared_ptr<View>& view);
  void clearFirstResponder(View* view);
  void gestureStateChanged(GestureRecognizer& g, GestureRecognizerState from, GestureRecognizerState to);
  void recognizerFailed(GestureRecognizer& g);
  bool simultaneous(GestureRecognizer& a, GestureRecognizer& b);
  void cancelViewTouchesFor(GestureRecognizer& g);
  void resetFinishedRecognizers();
  int nextTapCount(const Touch& touch);
  void keepAlertsInFront();

  struct ActiveTouch {
    std::shared_ptr<Touch> touch;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
    bool viewCancelled = false;
  };
  std::vector<ActiveTouch> active_;
  std::vector<std::shared_ptr<GestureRecognizer>> tracking_;
  std::weak_ptr<View> firstResponder_;
  std::shared_ptr<View> root_;
  std::shared_ptr<ViewController> rootController_;
  double level_ = WindowLevel::Normal;
  bool layoutScheduled_ = false;
  bool switchingFirstResponder_ = false;
  bool raisingAlerts_ = false;
  double lastTapEnd_ = -1;
  Point lastTapPoint_;
  int lastTapCount_ = 0;
};

}  // namespace platform
