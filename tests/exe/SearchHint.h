#pragma once
// The home's first showing on a phone offers pulling down to search: the hint comes a moment after the home
// appears, on the manual clock, over the whole window. The journeys pass that moment on the clock and then
// look once, so that whether it came is known, not guessed from a glance in real time; a tap closes it.
#include <gtest/gtest.h>

#include "platform/kit/Window.h"
#include "support/composed/ComposedApplication.h"

namespace exetest {

// Past the hint's moment (0.7 s after the home appears) and the home's own transition.
inline constexpr double kSearchHintDueSeconds = 1.5;

inline void closeTheSearchHintIfItCame(support::ComposedApplication& app) {
  app.settle();
  app.passTime(kSearchHintDueSeconds);
  if (app.shows("Pull down to search this guide")) {
    ASSERT_TRUE(app.tapPoint(app.window()->bounds().size.width - 20, 20));
    app.settle();
  }
}

}  // namespace exetest
