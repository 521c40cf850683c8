// The tablet's right pane as a person meets it from the left menu: a screen opened there replaces the
// pane's stack, and its title sits at the bar's left edge like every first screen of the pane.
#include <gtest/gtest.h>

#include "app/screens/KTNavigationController.h"
#include "app/screens/LeftAdjustedTitleView.h"
#include "home/tablet/SplitViewController.h"
#include "platform/kit/NavigationBar.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/Label.h"
#include "support/composed/ComposedApplication.h"

namespace {

using support::ComposedApplication;

TEST(TabletRightPane, AScreenFromTheLeftMenuTitlesItsBarFromTheLeftEdge) {
  ComposedApplication app(ComposedApplication::Device::Tablet);
  ASSERT_TRUE(app.installDemoGuide("summit-kyoto"));
  app.launch();
  ASSERT_TRUE(app.waitForScreen("GuideSelectViewController_iPad")) << app.textsForMessage();
  ASSERT_TRUE(app.tap("Kyoto Mobile Summit")) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen("SplitViewController")) << app.textsForMessage();
  auto split = std::dynamic_pointer_cast<kestroval::SplitViewController>(app.mainStack()->topViewController());
  ASSERT_TRUE(split);
  for (const char* row : {"Notes", "Messages", "Exhibitors", "Speakers"}) {
    SCOPED_TRACE(row);
    ASSERT_TRUE(app.tap(row)) << app.textsForMessage();
    app.passTime(1);
    auto right = split->rightNavigationController();
    ASSERT_EQ(right->viewControllers().size(), 1u);
    auto item = right->topViewController()->navigationItem();
    EXPECT_FALSE(item->leftBarButtonItem());
    auto title = std::dynamic_pointer_cast<kestroval::LeftAdjustedTitleView>(item->titleView());
    ASSERT_TRUE(title);
    // 10 points from the edge, as wide as the pane's bar leaves beside its two right buttons (bar width - 110 - 10).
    EXPECT_EQ(title->keptFrame().origin.x, 10);
    EXPECT_EQ(title->keptFrame().size.width, static_cast<int>(right->navigationBar()->frame().size.width) - 120);
    // The title shows whole.
    ASSERT_EQ(title->subviews().size(), 1u);
    auto label = std::dynamic_pointer_cast<platform::Label>(title->subviews().front());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), row);
    EXPECT_GE(label->frame().size.width, label->sizeThatFits({1000, 40}).width);
  }
}

}  // namespace
