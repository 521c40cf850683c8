#pragma once
// A screen that another one stepped aside for (the catalog leaves for the scanner it opened): a Cancel of
// the screen, once it has gone, runs what its opener left here, which brings the opener back. Only a
// Cancel does; a screen that went on somewhere (a code that was acted on) leaves it unrun.
#include <functional>

namespace kestroval {

class KTReturnsOnCancel {
 public:
  virtual ~KTReturnsOnCancel() = default;
  virtual void setReturnOnCancel(std::function<void()> back) = 0;
};

}  // namespace kestroval
