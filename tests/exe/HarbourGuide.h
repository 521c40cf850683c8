#pragma once
// The journeys' common start: the demo's Harbour Tech Festival installed, the application launched and
// the guide opened from the guide list (a phone shows its home, a tablet its split view's left menu).
#include <gtest/gtest.h>

#include "support/composed/ComposedApplication.h"

namespace exetest {

inline constexpr const char* kHarbourGuideId = "harbourfest";
inline constexpr const char* kHarbourGuideName = "Harbour Tech Festival";

inline void openHarbourGuide(support::ComposedApplication& app) {
  ASSERT_TRUE(app.installDemoGuide(kHarbourGuideId));
  app.launch();
  ASSERT_TRUE(app.skipIntroduction()) << app.textsForMessage();
  ASSERT_TRUE(app.tap(kHarbourGuideName)) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen(app.isTablet() ? "LeftMenuViewController" : "MenuViewController")) << app.textsForMessage();
}

}  // namespace exetest
