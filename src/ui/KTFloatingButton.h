#pragma once
// A floating button: the whole button dims and shrinks slightly while touched; titles in the theme's floating-button colours.
#include <memory>
#include <string>

#include "platform/kit/Button.h"

namespace platform {
class Image;
}

namespace kestroval {

class KTFloatingButton : public platform::Button {
 public:
  static std::shared_ptr<KTFloatingButton> create(const platform::Rect& frame = {});
  void awakeFromNib() override;
  // An icon of the images (a white glyph) drawn in the theme's floating-button colour, so that it reads on
  // a floating button's light ground.
  static std::shared_ptr<platform::Image> glyphNamed(const std::string& name);

 protected:
  void wireFeedback();
  explicit KTFloatingButton(const platform::Rect& frame);
  void applyTheme();

 private:
  bool feedbackWired_ = false;  // a nib's button runs awakeFromNib after being made
};

}  // namespace kestroval
