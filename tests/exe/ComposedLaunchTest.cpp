#include <gtest/gtest.h>

#include "support/composed/ComposedApplication.h"

namespace {

// The composed application starts as a new user meets it: the introduction, then the empty guide list.
TEST(ComposedLaunch, AFreshHomeShowsTheIntroductionThenTheEmptyGuideList) {
  support::ComposedApplication app;
  app.launch();
  ASSERT_TRUE(app.tap("Skip")) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen("GuideSelectViewController")) << app.textsForMessage();
  EXPECT_TRUE(app.waitFor("You have no guides yet.")) << app.textsForMessage();
  EXPECT_TRUE(app.shows("Download Guides"));
}

}  // namespace
