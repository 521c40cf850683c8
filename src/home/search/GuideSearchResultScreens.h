#pragma once
// Makers of the screens a tapped search hit opens: an event's and a POI's. Filled by the layer that builds
// those screens; an empty maker opens nothing.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class ViewController;
}

namespace kestroval {

struct Event;
struct POI;

struct GuideSearchResultScreens {
  using MakeEventScreen = std::function<std::shared_ptr<platform::ViewController>(const Event& event)>;
  // todoTag: "exhibitor", or none when the hit's menu item disables to-dos.
  using MakePoiScreen =
      std::function<std::shared_ptr<platform::ViewController>(const POI& poi, const std::optional<std::string>& todoTag)>;

  static GuideSearchResultScreens& shared();

  MakeEventScreen makeEventScreen;
  MakePoiScreen makePoiScreen;
};

}  // namespace kestroval
