#include <gtest/gtest.h>

#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Button.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationBar.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/TableView.h"
#include "platform/kit/Touches.h"
#include "support/KeptSnapshot.h"
#include "support/ScreenFixture.h"

using namespace platform;

namespace {

using NavigationSnapshotTest = support::ScreenFixture;

// Counts dark pixels (text) inside a rectangle in points of a 2× snapshot.
int darkPixels(const Image& image, const Rect& r) {
  int n = 0;
  double s = image.scale();
  for (int y = int(r.minY() * s); y < int(r.maxY() * s); ++y)
    for (int x = int(r.minX() * s); x < int(r.maxX() * s); ++x) {
      Color c = image.colorAtPixel(x, y);
      if (c.alpha() > 0.5 && c.red() + c.green() + c.blue() < 1.2) ++n;
    }
  return n;
}

TEST_F(NavigationSnapshotTest, APushedScreenRendersWithItsBarTitle) {
  auto root = std::make_shared<ViewController>();
  root->setTitle("Guides");
  auto nav = NavigationController::create(root);
  window->setRootViewController(nav);
  auto pushed = std::make_shared<ViewController>();
  pushed->setTitle("Schedule");
  nav->pushViewControllerAnimated(pushed, true);
  Touches::wait(NavigationController::kTransitionDuration);
  window->layoutIfNeeded();

  auto bar = nav->navigationBar();
  ASSERT_EQ(bar->titleLabel()->text(), "Schedule");
  Rect title = bar->titleLabel()->convertRectToView(bar->titleLabel()->bounds(), nullptr);
  // The title sits in the middle of the bar, below the status bar.
  EXPECT_NEAR(title.midX(), 160, 1);
  EXPECT_GE(title.minY(), 20);
  EXPECT_LE(title.maxY(), 64);

  auto shot = window->snapshot();
  ASSERT_TRUE(shot);
  EXPECT_GT(darkPixels(*shot, title), 20);
  // The back button names the screen below in the tint colour; the content below the bar is plain white.
  EXPECT_EQ(bar->backButtonTitle(), "Guides");
  EXPECT_EQ(darkPixels(*shot, Rect(0, 100, 320, 400)), 0);
  EXPECT_TRUE(shot->writePNG(sandbox.home() / "pushed.png"));
  support::keepSnapshot(*shot, "pushed.png");
}

// A title view wider than the room between a long back button and a right button is narrowed to that
// room, so that it neither runs under the buttons nor hides them.
TEST_F(NavigationSnapshotTest, AWideTitleViewKeepsBetweenTheBarsButtons) {
  auto root = std::make_shared<ViewController>();
  root->setTitle("Harbour Tech Festival");
  auto nav = NavigationController::create(root);
  window->setRootViewController(nav);
  auto pushed = std::make_shared<ViewController>();
  auto title = Label::create(Rect(0, 0, 200, 24));
  title->setText("Masterclass: Sync at Scale");
  pushed->navigationItem()->setTitleView(title);
  auto menu = Button::create(Rect(0, 0, 44, 30));
  pushed->navigationItem()->setRightBarButtonItem(BarButtonItem::createWithCustomView(menu));
  nav->pushViewControllerAnimated(pushed, false);
  window->layoutIfNeeded();
  auto bar = nav->navigationBar();
  bar->layoutIfNeeded();
  auto back = bar->backButton();
  ASSERT_TRUE(back);
  Rect shown = title->frame();
  EXPECT_GE(shown.minX(), back->frame().maxX());
  EXPECT_LE(shown.maxX(), menu->frame().minX());
  EXPECT_LT(shown.size.width, 200);
}

struct NamedRows : TableViewDataSource {
  int tableViewNumberOfRowsInSection(TableView&, int) override { return 30; }
  std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& ip) override {
    auto cell = table.dequeueReusableCellWithIdentifier("row");
    if (!cell) cell = TableViewCell::create(TableViewCellStyle::Default, "row");
    cell->textLabel()->setText("Session " + std::to_string(ip.row + 1));
    return cell;
  }
};

class TableScreen : public ViewController {
 public:
  std::shared_ptr<NamedRows> rows = std::make_shared<NamedRows>();
  void loadView() override {
    auto table = TableView::create(Rect(0, 0, 320, 568));
    table->setDataSource(rows);
    setView(table);
  }
};

// The first row of a pushed table sits whole below the translucent bar, as on the phone; a screen that
// turns the adjustment off keeps its content at the top, under the bar.
TEST_F(NavigationSnapshotTest, FirstRowOfAPushedTableIsFullyVisibleBelowTheBar) {
  for (bool adjusts : {true, false}) {
    SCOPED_TRACE(adjusts ? "adjusted" : "not adjusted");
    auto nav = NavigationController::create(std::make_shared<ViewController>());
    window->setRootViewController(nav);
    auto screen = std::make_shared<TableScreen>();
    screen->setTitle("Schedule");
    screen->setAutomaticallyAdjustsScrollViewInsets(adjusts);
    nav->pushViewControllerAnimated(screen, false);
    window->layoutIfNeeded();
    auto table = std::static_pointer_cast<TableView>(screen->view());
    table->layoutIfNeeded();
    auto first = table->cellForRowAtIndexPath(IndexPath::indexPathForRowInSection(0, 0));
    ASSERT_TRUE(first);
    Rect row = first->convertRectToView(first->bounds(), nullptr);
    if (adjusts) {
      EXPECT_DOUBLE_EQ(row.minY(), 64);
      auto shot = window->snapshot();
      EXPECT_GT(darkPixels(*shot, Rect(0, 64, 160, 44)), 20);  // "Session 1" below the bar
      support::keepSnapshot(*shot, "pushed-table.png");
    } else {
      EXPECT_DOUBLE_EQ(row.minY(), 0);
    }
  }
}

// The status bar shows the clock's time over the screen, and the plain bar's colour continues under it.
TEST_F(NavigationSnapshotTest, StatusBarShowsTheTimeOverTheBarsBackground) {
  auto nav = NavigationController::create(std::make_shared<ViewController>());
  nav->navigationBar()->setBarTintColor(Color::fromRGB255(30, 140, 147));
  window->setRootViewController(nav);
  window->layoutIfNeeded();
  auto shot = window->snapshot();
  Color under = shot->colorAtPixel(2 * 4, 2 * 10);
  EXPECT_NEAR(under.green(), 140 / 255.0, 0.02);
  EXPECT_GT(darkPixels(*shot, Rect(120, 0, 80, 20)), 10);  // the time
  EXPECT_GT(darkPixels(*shot, Rect(280, 0, 40, 20)), 10);  // the battery
  Application::sharedApplication().setStatusBarHidden(true, false);
  auto hidden = window->snapshot();
  EXPECT_EQ(darkPixels(*hidden, Rect(120, 0, 200, 20)), 0);
  Application::sharedApplication().setStatusBarHidden(false, false);
}

// The bar's clock is drawn in every frame from text kept for its minute: a new minute, another time zone
// or another locale shows at once, and only those change it.
TEST_F(NavigationSnapshotTest, StatusBarClockFollowsTheMinuteTheTimeZoneAndTheLocale) {
  window->setRootViewController(NavigationController::create(std::make_shared<ViewController>()));
  window->layoutIfNeeded();
  auto clockPixels = [&] {
    auto shot = window->snapshot();
    std::vector<double> values;
    const double s = shot->scale();
    for (int y = 0; y < int(20 * s); ++y)
      for (int x = int(100 * s); x < int(220 * s); ++x) values.push_back(shot->colorAtPixel(x, y).red());
    return values;
  };
  const std::string locale = Locale::current().identifier();
  Locale::setCurrent("en_US");
  TimeZone::setLocalTimeZone(*TimeZone::timeZoneWithName("Europe/Berlin"));
  time.clock().set(1.8e9);  // on the minute
  const auto first = clockPixels();
  time.clock().advance(59);
  EXPECT_EQ(clockPixels(), first) << "the same minute";
  time.clock().advance(1);
  const auto nextMinute = clockPixels();
  EXPECT_NE(nextMinute, first) << "the next minute";
  TimeZone::setLocalTimeZone(*TimeZone::timeZoneWithName("Asia/Tokyo"));
  const auto tokyo = clockPixels();
  EXPECT_NE(tokyo, nextMinute) << "another time zone";
  Locale::setCurrent("de_DE");  // 24 hours, no AM/PM
  EXPECT_NE(clockPixels(), tokyo) << "another locale";
  Locale::setCurrent(locale);
  TimeZone::resetLocalTimeZone();
}

// A light screen presented over a dark one (a composer over the application) gets the status bar ink of
// its own preference while it is up, and the application's again when it goes.
TEST_F(NavigationSnapshotTest, APresentedLightScreenHasADarkStatusBar) {
  // Light pixels of the time over the dark bar.
  auto lightPixels = [](const Image& image, const Rect& r) {
    int n = 0;
    double s = image.scale();
    for (int y = int(r.minY() * s); y < int(r.maxY() * s); ++y)
      for (int x = int(r.minX() * s); x < int(r.maxX() * s); ++x) {
        Color c = image.colorAtPixel(x, y);
        if (c.red() + c.green() + c.blue() > 2.4) ++n;
      }
    return n;
  };
  const Rect time(120, 0, 80, 20);
  auto nav = NavigationController::create(std::make_shared<ViewController>());
  nav->navigationBar()->setBarTintColor(Color::fromRGB255(30, 40, 45));
  window->setRootViewController(nav);
  Application::sharedApplication().setStatusBarStyle(StatusBarStyle::LightContent, false);
  window->layoutIfNeeded();
  EXPECT_GT(lightPixels(*window->snapshot(), time), 10);
  auto composer = std::make_shared<ViewController>();
  nav->presentViewControllerAnimatedCompletion(composer, false);
  composer->view()->setBackgroundColor(Color::whiteColor());
  window->layoutIfNeeded();
  EXPECT_GT(darkPixels(*window->snapshot(), time), 10);
  nav->dismissViewControllerAnimatedCompletion(false);
  window->layoutIfNeeded();
  EXPECT_GT(lightPixels(*window->snapshot(), time), 10);
  Application::sharedApplication().setStatusBarStyle(StatusBarStyle::Default, false);
}

}  // namespace

namespace {

// The title reads on its bar: black on the default bar, white on the black ones, a set colour always.
TEST_F(NavigationSnapshotTest, BarTitleTakesTheColourOfItsBarStyle) {
  struct Case {
    BarStyle style;
    std::optional<Color> set;
    Color shown;
  };
  const Case cases[] = {
      {BarStyle::Default, std::nullopt, Color::blackColor()},
      {BarStyle::Black, std::nullopt, Color::whiteColor()},
      {BarStyle::BlackTranslucent, std::nullopt, Color::whiteColor()},
      {BarStyle::Black, Color::redColor(), Color::redColor()},
  };
  for (const auto& c : cases) {
    auto bar = NavigationBar::create();
    if (c.set) bar->setTitleColor(*c.set);
    bar->pushNavigationItem(NavigationItem::create("Schedule"));
    bar->layoutIfNeeded();
    bar->setBarStyle(c.style);  // after the title exists too
    ASSERT_TRUE(bar->titleLabel());
    EXPECT_EQ(bar->titleLabel()->textColor(), c.shown) << int(c.style);
    EXPECT_EQ(bar->titleColor(), c.shown);
  }
}

}  // namespace
