#pragma once
// A speech-bubble tooltip pointing at one control (the anchor) and holding a content view of its caller.
// It sits above the anchor, or below it when there is no room above, keeps clear of the right screen edge,
// fades in and out with a small vertical slide, and is dismissed by a tap anywhere outside it through an
// invisible full-screen button. The delegate learns when the bubble has appeared and when it has gone.
#include <memory>

#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/ViewController.h"

namespace kestroval {

class ToolTipViewProtocol {
 public:
  virtual ~ToolTipViewProtocol() = default;
  virtual void toolTipAdded() = 0;
  virtual void toolTipRemoved() = 0;
};

class ToolTipView : public platform::ViewController {
 public:
  static constexpr double kShownAlpha = 0.98;
  static constexpr double kFadeDuration = 0.2;
  static constexpr double kSlide = 5;
  static constexpr double kTopLimit = 50;
  static constexpr double kRotationDuration = 0.1;

  static std::shared_ptr<ToolTipView> createWithUIObjPositionAndViewAndCustomView(
      std::shared_ptr<platform::View> anchor, std::shared_ptr<platform::View> parent,
      std::shared_ptr<platform::View> content);
  ~ToolTipView() override;

  std::shared_ptr<platform::View> attachedView() const { return attachedView_; }
  void setAttachedView(std::shared_ptr<platform::View> v) { attachedView_ = std::move(v); }
  std::shared_ptr<platform::View> parentView() const { return parentView_; }
  void setParentView(std::shared_ptr<platform::View> v) { parentView_ = std::move(v); }
  std::shared_ptr<platform::Button> dismissButton() const { return dismissButton_; }
  void setDismissButton(std::shared_ptr<platform::Button> b) { dismissButton_ = std::move(b); }
  std::shared_ptr<platform::ImageView> backgroundImage() const { return backgroundImage_; }
  void setBackgroundImage(std::shared_ptr<platform::ImageView> v) { backgroundImage_ = std::move(v); }
  std::shared_ptr<platform::ImageView> arrowView() const { return arrow_; }
  std::shared_ptr<ToolTipViewProtocol> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ToolTipViewProtocol> d) { delegate_ = std::move(d); }
  bool isAnimating() const { return isAnimating_; }
  bool mirrored() const { return mirrored_; }
  bool isHidden();

  void showHide();
  void removeSelf() { showHide(); }
  void didRotateFromInterfaceOrientation(platform::InterfaceOrientation from) override;

 protected:
  ToolTipView() = default;

 private:
  void build(std::shared_ptr<platform::View> content);
  platform::Point anchorOrigin() const;

  std::shared_ptr<platform::View> attachedView_;
  std::shared_ptr<platform::View> parentView_;
  std::shared_ptr<platform::Button> dismissButton_;
  std::shared_ptr<platform::ImageView> backgroundImage_;
  std::shared_ptr<platform::ImageView> arrow_;
  std::weak_ptr<ToolTipViewProtocol> delegate_;
  bool isAnimating_ = false;
  bool mirrored_ = false;
  std::shared_ptr<void> rotationObserver_;
};

}  // namespace kestroval
