// The drawer's push-messages switch, as the application composes it on a phone and a tablet: drawn whole
// inside the frame its row gives it, so that a person tells on from off by what shows there.
#include <gtest/gtest.h>

#include <cmath>

#include "HarbourGuide.h"
#include "TabletPopover.h"
#include "app/KTAppManager.h"
#include "home/drawer/ContextMenuCell.h"
#include "home/drawer/ContextMenuNavController.h"
#include "home/drawer/ContextMenuViewController.h"
#include "platform/graphics/Image.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/Window.h"
#include "platform/kit/Touches.h"
#include "support/KeptSnapshot.h"
#include "support/composed/ComposedApplication.h"
#include "ui/KTSwitch.h"

namespace {

using exetest::onScreen;
using support::ComposedApplication;

// How many pixels inside a rectangle of the screen (in points) are of the switch's teal.
int tealPixelsIn(const platform::Image& screen, const platform::Rect& area) {
  const double s = screen.scale();
  int count = 0;
  for (int y = int(area.minY() * s); y < int(area.maxY() * s); ++y)
    for (int x = int(area.minX() * s); x < int(area.maxX() * s); ++x) {
      const platform::Color c = screen.colorAtPixel(x, y);
      if (c.green() > c.red() + 0.2 && c.blue() > c.red() + 0.2) ++count;
    }
  return count;
}

bool samePixel(const platform::Image& a, const platform::Image& b, int x, int y) {
  const platform::Color p = a.colorAtPixel(x, y), q = b.colorAtPixel(x, y);
  return std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue()) <= 0.02;
}

// How many pixels of a rectangle the switch's clip changes: those that two pictures with the clip agree
// on and the picture without it shows otherwise (what else moves on the screen meanwhile is left out).
int pixelsTheClipChanges(const platform::Image& clipped, const platform::Image& whole, const platform::Image& again,
                         const platform::Rect& area) {
  const double s = clipped.scale();
  int count = 0;
  for (int y = int(area.minY() * s); y < int(area.maxY() * s); ++y)
    for (int x = int(area.minX() * s); x < int(area.maxX() * s); ++x)
      if (samePixel(clipped, again, x, y) && !samePixel(clipped, whole, x, y)) ++count;
  return count;
}

class DrawerSwitchJourney : public ::testing::TestWithParam<ComposedApplication::Device> {};

TEST_P(DrawerSwitchJourney, ThePushSwitchIsDrawnWholeInItsFrameAndItsStatesDiffer) {
  ComposedApplication app(GetParam());
  exetest::openHarbourGuide(app);
  if (HasFatalFailure()) return;
  std::shared_ptr<platform::ViewController> top;
  if (app.isTablet()) top = exetest::rightPaneScreen<platform::ViewController>(app);
  else top = app.mainStack()->topViewController();
  ASSERT_TRUE(top);
  auto item = top->navigationItem()->rightBarButtonItem();
  ASSERT_TRUE(item && item->customView());
  platform::Touches::tap(*item->customView());
  app.settle();
  app.passTime(2);
  auto drawer = std::dynamic_pointer_cast<kestroval::ContextMenuNavController>(
      kestroval::KTAppManager::sharedManager().contextNavMenuController());
  ASSERT_TRUE(drawer && drawer->contextMenu());
  auto row = drawer->contextMenu()->togglePushCell();
  ASSERT_TRUE(row && !row->isHidden());
  ASSERT_TRUE(app.waitFor("Push Messages")) << app.textsForMessage();
  auto control = row->switchView();
  ASSERT_TRUE(control);
  // The row's geometry stays as it is given: 43 by 24 points.
  EXPECT_EQ(control->frame().size, (platform::Size{43, 24}));
  const platform::Rect frame = onScreen(*control);

  control->setOnAnimated(false, false);
  app.settle();
  auto off = app.capture();
  control->setOnAnimated(true, false);
  app.settle();
  auto on = app.capture();
  ASSERT_TRUE(off && on);
  const std::string device = app.isTablet() ? "tablet" : "phone";
  support::keepSnapshot(*on, "drawer-switch-on-" + device + ".png");
  support::keepSnapshot(*off, "drawer-switch-off-" + device + ".png");
  // On shows the track's teal end inside the frame; off covers it with the grab.
  const int area = int(frame.size.width * frame.size.height * on->scale() * on->scale());
  EXPECT_GT(tealPixelsIn(*on, frame), area / 8);
  EXPECT_LT(tealPixelsIn(*off, frame), area / 50);

  // Nothing is cut at the frame's edges: drawn without the frame's clip, the switch looks the same.
  for (bool state : {true, false}) {
    SCOPED_TRACE(state ? "on" : "off");
    control->setOnAnimated(state, false);
    control->setClipsToBounds(true);
    app.passTime(1);
    auto clipped = app.capture();
    control->setClipsToBounds(false);
    app.passTime(1);
    auto whole = app.capture();
    control->setClipsToBounds(true);
    app.passTime(1);
    auto again = app.capture();
    ASSERT_TRUE(clipped && whole && again);
    EXPECT_EQ(pixelsTheClipChanges(*clipped, *whole, *again, frame.insetBy(-12, -12)), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, DrawerSwitchJourney,
                         ::testing::Values(ComposedApplication::Device::Phone, ComposedApplication::Device::Tablet));

}  // namespace
