#pragma once
// What the share sheet asks of parts of the application built above the guide home: handing a tweet to
// an installed Twitter application or the web when the platform has no Twitter sheet (the feeds' Twitter
// helper). An empty slot skips the step.
#include <functional>
#include <string>

namespace kestroval {

struct ShareSheetSeams {
  static ShareSheetSeams& shared();

  std::function<void(const std::string& text)> composeExternalTweetWithInitialText;
};

}  // namespace kestroval
