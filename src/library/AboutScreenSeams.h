#pragma once
// What the about screen asks of parts of the application built above the guide library: following the
// maker on Twitter (the feeds' Twitter helper). An empty slot skips the step.
#include <functional>
#include <string>

namespace kestroval {

struct AboutScreenSeams {
  static AboutScreenSeams& shared();

  // Opens the profile of the screen name in the first installed Twitter application, else on the web.
  std::function<void(const std::string& screenName)> followUserOnTwitter;
};

}  // namespace kestroval
