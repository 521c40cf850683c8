#pragma once
// A floating button: the whole button dims and shrinks slightly while touched; titles in the theme's floating-button colours.
#include <memory>

#include "platform/kit/Button.h"

namespace kestroval {

class KTFloatingButton : public platform::Button {
 public:
  static std::shared_ptr<KTFloatingButton> create(const platform::Rect& frame = {});
  void awakeFromNib() override;

 protected:
  void wireFeedback();
  explicit KTFloatingButton(const platform::Rect& frame);
  void applyTheme();

 private:
  bool feedbackWired_ = false;  // a nib's button runs awakeFromNib after being made
};

}  // namespace kestroval
