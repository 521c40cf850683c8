#pragma once
// A title view that keeps the frame it was made with, so the tablet's bar cannot centre it again.
#include "platform/kit/View.h"

namespace kestroval {

class LeftAdjustedTitleView : public platform::View {
 public:
  static std::shared_ptr<LeftAdjustedTitleView> create(const platform::Rect& frame);
  void setFrame(const platform::Rect& frame) override;
  platform::Rect keptFrame() const { return kept_; }

 protected:
  explicit LeftAdjustedTitleView(const platform::Rect& frame);

 private:
  platform::Rect kept_;
};

}  // namespace kestroval
