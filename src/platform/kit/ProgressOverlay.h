#pragma once
// A rounded box in the middle of a view that covers it while work runs: a spinner (or a ring filling up
// with determinate progress) over an optional label. It can run work on a worker thread while shown and
// hides itself on the main thread when the work returns. Once hidden it tells its delegate and runs its
// completion, on the main thread, and leaves its superview when removeFromSuperViewOnHide is set.
#include <functional>
#include <memory>
#include <string>

#include "platform/kit/View.h"

namespace platform {

class ActivityIndicatorView;
class Label;
class ProgressOverlay;

enum class ProgressOverlayMode { Indeterminate, Determinate, Text };

class ProgressOverlayDelegate {
 public:
  virtual ~ProgressOverlayDelegate() = default;
  virtual void hudWasHidden(ProgressOverlay&) {}
};

class ProgressOverlay : public View {
 public:
  static constexpr double kFadeDuration = 0.3;
  static constexpr double kMargin = 20;
  static constexpr double kPadding = 4;
  static constexpr double kIndicatorSize = 37;
  static std::shared_ptr<ProgressOverlay> create(Rect frame);
  // An overlay covering a view, added to it and shown.
  static std::shared_ptr<ProgressOverlay> showHUDAddedToViewAnimated(const std::shared_ptr<View>& view, bool animated);
  // Hides (and removes) the topmost overlay of a view; returns whether there was one.
  static bool hideHUDForViewAnimated(const std::shared_ptr<View>& view, bool animated);
  static std::shared_ptr<ProgressOverlay> HUDForView(const std::shared_ptr<View>& view);

  const std::string& labelText() const;
  void setLabelText(const std::string& text);
  const std::string& detailsLabelText() const;
  void setDetailsLabelText(const std::string& text);
  ProgressOverlayMode mode() const { return mode_; }
  void setMode(ProgressOverlayMode mode);
  // 0 to 1, shown in determinate mode.
  double progress() const { return progress_; }
  void setProgress(double progress);
  // A square box: as high as it is wide.
  bool isSquare() const { return square_; }
  void setSquare(bool square) { square_ = square; setNeedsLayout(); }
  // Moves the box from the middle.
  double xOffset() const { return xOffset_; }
  void setXOffset(double offset) { xOffset_ = offset; setNeedsLayout(); }
  double yOffset() const { return yOffset_; }
  void setYOffset(double offset) { yOffset_ = offset; setNeedsLayout(); }
  bool removeFromSuperViewOnHide() const { return removeOnHide_; }
  void setRemoveFromSuperViewOnHide(bool on) { removeOnHide_ = on; }
  bool dimBackground() const { return dimBackground_; }
  void setDimBackground(bool on) { dimBackground_ = on; setNeedsDisplay(); }

  std::shared_ptr<ProgressOverlayDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ProgressOverlayDelegate> delegate) { delegate_ = std::move(delegate); }
  // Runs once after the overlay has hidden.
  void setCompletionBlock(std::function<void()> completion) { completion_ = std::move(completion); }

  void show(bool animated);
  void hide(bool animated);
  void hideAfterDelay(bool animated, double delaySeconds);
  // Shows, runs the work on a worker thread, and hides on the main thread when it returns.
  void showWhileExecuting(std::function<void()> work, bool animated);
  bool isShowing() const { return showing_; }
  bool isExecuting() const { return executing_; }
  // The box, in this view's coordinates.
  Rect boxFrame() const { return box_; }
  std::shared_ptr<Label> label() const { return label_; }

  void layoutSubviews() override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;

 protected:
  explicit ProgressOverlay(const Rect& frame);

 private:
  void done();
  ProgressOverlayMode mode_ = ProgressOverlayMode::Indeterminate;
  double progress_ = 0;
  bool square_ = false;
  double xOffset_ = 0;
  double yOffset_ = 0;
  bool removeOnHide_ = false;
  bool dimBackground_ = false;
  bool showing_ = false;
  bool executing_ = false;
  int hideGeneration_ = 0;
  Rect box_;
  std::shared_ptr<ActivityIndicatorView> indicator_;
  std::shared_ptr<Label> label_;
  std::shared_ptr<Label> details_;
  std::weak_ptr<ProgressOverlayDelegate> delegate_;
  std::function<void()> completion_;
};

}  // namespace platform
