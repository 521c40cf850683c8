#pragma once
// A scroll view whose offset can be locked against changes made in code (the connections screen locks
// it while its search is active). Touch scrolling does not go through these two calls.
#include <memory>

#include "platform/kit/ScrollView.h"

namespace kestroval {

class KTLockableScrollView : public platform::ScrollView {
 public:
  static std::shared_ptr<KTLockableScrollView> create(const platform::Rect& frame = {});
  bool contentOffsetLocked() const { return locked_; }
  void setContentOffsetLocked(bool locked) { locked_ = locked; }
  void setContentOffset(platform::Point offset);
  void setContentOffsetAnimated(platform::Point offset, bool animated);

 protected:
  explicit KTLockableScrollView(const platform::Rect& frame) : platform::ScrollView(frame) {}

 private:
  bool locked_ = false;
};

}  // namespace kestroval
