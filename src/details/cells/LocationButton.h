#pragma once
// A button whose pressed look lasts at least 0.3 s, so a quick tap is seen; it highlights its location
// label with itself.
#include <memory>

#include "platform/kit/Button.h"
#include "platform/kit/Label.h"

namespace kestroval {

class LocationButton : public platform::Button {
 public:
  static constexpr double kMinimumHighlight = 0.3;

  static std::shared_ptr<LocationButton> create(const platform::Rect& frame = {});

  void setHighlighted(bool highlighted) override;
  void doSetHighlighted(bool highlighted);

  std::shared_ptr<platform::Label> locationLabel() const { return locationLabel_.lock(); }
  void setLocationLabel(const std::shared_ptr<platform::Label>& label) { locationLabel_ = label; }
  double highlightedTime() const { return highlightedTime_; }

 protected:
  explicit LocationButton(const platform::Rect& frame) : Button(frame) {}

 private:
  std::weak_ptr<platform::Label> locationLabel_;
  double highlightedTime_ = 0;
  // Bumped on every change, so a pending delayed un-highlight that was overtaken does nothing.
  unsigned pendingChange_ = 0;
};

}  // namespace kestroval
