#pragma once
// A round check box that toggles on tap and pops when it changes. A disabled one explains instead that
// its account is not linked.
#include <memory>

#include "platform/kit/Button.h"

namespace kestroval {

class KTCheckBox : public platform::Button {
 public:
  static std::shared_ptr<KTCheckBox> create(const platform::Rect& frame = {});

  bool isChecked() const { return checked_; }
  void setChecked(bool checked);
  bool isDisabled() const { return disabled_; }
  void setDisabled(bool disabled) { disabled_ = disabled; }
  void awakeFromNib() override;

 protected:
  explicit KTCheckBox(const platform::Rect& frame);

 private:
  void setup();
  void tapped();
  bool checked_ = false;
  bool disabled_ = false;
  bool wired_ = false;
};

}  // namespace kestroval
