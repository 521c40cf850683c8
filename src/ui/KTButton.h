#pragma once
// A plain button that dims a little and shrinks slightly while touched; it keeps its own colours.
#include <memory>

#include "platform/kit/Button.h"

namespace kestroval {

class KTButton : public platform::Button {
 public:
  static std::shared_ptr<KTButton> create(const platform::Rect& frame = {});
  void awakeFromNib() override;

 protected:
  void wireFeedback();
  explicit KTButton(const platform::Rect& frame);


 private:
  bool feedbackWired_ = false;  // a nib's button runs awakeFromNib after being made
};

}  // namespace kestroval
