#pragma once
// Which installed guide has a given id: the to-do records title a new list after its guide, and the legacy
// data copies of the application database look up each guide of the old data. The answer comes from the
// installed-guides list of DataController unless another lookup is installed (tests install their own).
#include <functional>
#include <optional>
#include <string>

namespace kestroval {

struct InstalledGuide {
  int guideId = 0;
  std::string name;
  std::string productIdentifier;
};

class InstalledGuides {
 public:
  using Lookup = std::function<std::optional<InstalledGuide>(int guideId)>;

  static std::optional<InstalledGuide> guideForId(int guideId);
  // Replaces the lookup; none removes it.
  static void setLookup(Lookup lookup);
};

}  // namespace kestroval
