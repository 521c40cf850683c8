#pragma once
// The home of an open guide, made by the layer that builds it (the phone's home grid) and pushed by the
// guide-opening sequence of the installed-guides screen. An empty slot makes no home; the opening then
// pushes nothing.
#include <functional>
#include <memory>

namespace platform {
class ViewController;
}

namespace kestroval {

struct GuideHomeSlot {
  // A new home screen for the guide that is open now; openingFromGuideSelect delays its pull-down hint.
  using MakeHome = std::function<std::shared_ptr<platform::ViewController>(bool openingFromGuideSelect)>;

  static GuideHomeSlot& shared();

  MakeHome makeGuideHome;
};

}  // namespace kestroval
