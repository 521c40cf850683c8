#pragma once
// The bottom action button of many screens: its title and image dim while touched; titles in the theme's footer colours.
#include <memory>

#include "platform/kit/Button.h"

namespace kestroval {

class KTFooterButton : public platform::Button {
 public:
  static std::shared_ptr<KTFooterButton> create(const platform::Rect& frame = {});
  void awakeFromNib() override;

 protected:
  explicit KTFooterButton(const platform::Rect& frame);
  virtual void applyTheme();
  void wireFeedback();

 private:
  bool feedbackWired_ = false;  // a nib's button runs awakeFromNib after being made
};

}  // namespace kestroval
