#pragma once
// An on/off switch drawn from two images: a track and a grab that slides over it. Loaded from the
// interface "KTSwitch"; a tap slides the grab and only then flips the value and tells the delegate.
// The art keeps its proportions and is drawn whole inside whatever frame the switch is given: smaller
// than the art's own size it is scaled down, centred, never cut at the frame's edges.
#include <memory>

#include "platform/kit/ImageView.h"
#include "platform/kit/View.h"

namespace kestroval {

class KTSwitch;

class KTSwitchDelegate {
 public:
  virtual ~KTSwitchDelegate() = default;
  virtual void switchWasTapped(KTSwitch&) {}
};

class KTSwitch : public platform::View {
 public:
  static constexpr double kSlideDuration = 0.3;

  // The switch of the interface "KTSwitch", with its tap handling.
  static std::shared_ptr<KTSwitch> create();
  // The bare view, without images or tap handling.
  static std::shared_ptr<KTSwitch> createWithFrame(const platform::Rect& frame);

  bool isOn() const { return on_; }
  // Stores the flag only.
  void setOn(bool on) { on_ = on; }
  // Animated: the tap's slide without its completion; otherwise the grab moves at once. Never tells the
  // delegate.
  void setOnAnimated(bool on, bool animated);
  std::shared_ptr<KTSwitchDelegate> delegate() const { return delegate_; }
  void setDelegate(std::shared_ptr<KTSwitchDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<platform::ImageView> backgroundView() const { return background_; }
  std::shared_ptr<platform::ImageView> grabView() const { return grab_; }
  void setImageViews(std::shared_ptr<platform::ImageView> background, std::shared_ptr<platform::ImageView> grab);

  // What a tap does.
  void handleTap();

  // Where the art is drawn: the largest rectangle of the track's proportions that the bounds hold, centred.
  platform::Rect artFrame() const;
  void layoutSubviews() override;

 protected:
  explicit KTSwitch(const platform::Rect& frame);

 private:
  // The grab rests at the track's left end while on, at its right end while off.
  void placeGrab(bool atRight);
  bool on_ = false;
  bool grabAtRight_ = true;
  std::shared_ptr<KTSwitchDelegate> delegate_;
  std::shared_ptr<platform::ImageView> background_;
  std::shared_ptr<platform::ImageView> grab_;
};

}  // namespace kestroval
