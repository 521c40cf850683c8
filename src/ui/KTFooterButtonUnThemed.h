#pragma once
// A footer button that keeps the colours its nib gave it.
#include <memory>

#include "ui/KTFooterButton.h"

namespace kestroval {

class KTFooterButtonUnThemed : public KTFooterButton {
 public:
  static std::shared_ptr<KTFooterButtonUnThemed> create(const platform::Rect& frame = {});

 protected:
  explicit KTFooterButtonUnThemed(const platform::Rect& frame) : KTFooterButton(frame) {}
  void applyTheme() override {}
};

}  // namespace kestroval
