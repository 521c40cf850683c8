#pragma once
// The strip a toast shows: a 20-point band with one centred line of white text on a dark background.
#include <memory>

#include "platform/kit/Label.h"
#include "platform/kit/View.h"

namespace kestroval {

class KTToastView : public platform::View {
 public:
  static std::shared_ptr<KTToastView> createWithFrame(const platform::Rect& frame);

  std::shared_ptr<platform::Label> toastMessage() const { return toastMessage_; }
  void updateTheme();
  void roundTopCorners();
  std::shared_ptr<platform::Label> setupToastMessageWithFrame(const platform::Rect& frame);
  // The strip's centre when hidden (just below the screen) or shown, in window coordinates.
  platform::Point centerPointCoordinatesForHidden(bool hidden) const;
  void adjustFrameForOrientation();
  double height() const { return frame().size.height; }

 protected:
  explicit KTToastView(const platform::Rect& frame);

 private:
  void build();
  std::shared_ptr<platform::Label> toastMessage_;
};

}  // namespace kestroval
