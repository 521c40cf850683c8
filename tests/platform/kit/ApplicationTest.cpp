/*
 * Checks the state that the platform keeps in shared objects: the application, the main screen,
 * the notification centre and the registry of interface builders. The tests change it through
 * setters and read back what is derived from it, such as the status bar's frame or a new window's
 * bounds. They count on starting from the defaults: a phone on system 8.4, held upright, with the
 * fixture's `window` as key window.
 */
#include <gmock/gmock.h>

#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/InterfaceRegistry.h"
#include "platform/kit/Label.h"
#include "support/ScreenFixture.h"

using KitTest = support::ScreenFixture;

using namespace platform;

TEST_F(KitTest, ApplicationDefaultsAndRecordedRequests) {
  auto& app = Application::sharedApplication();
  EXPECT_EQ(app.systemVersion(), "8.4");
  EXPECT_EQ(app.systemMajorVersion(), 8);
  app.setSystemVersion("6.1");
  EXPECT_EQ(app.systemMajorVersion(), 6);
  EXPECT_EQ(app.userInterfaceIdiom(), UserInterfaceIdiom::Phone);
  EXPECT_EQ(app.statusBarFrame(), Rect(0, 0, 320, 20));
  app.setStatusBarHidden(true);
  EXPECT_EQ(app.statusBarFrame(), Rect());

  EXPECT_TRUE(app.openURL("https://example.org/a"));
  // A refused address is not recorded: openedURLs below holds the https one alone.
  EXPECT_FALSE(app.openURL("fb://profile"));
  // Registered in capitals but asked for in small letters, so schemes must match whatever their
  // case.
  app.registerOpenableScheme("FB");
  EXPECT_TRUE(app.canOpenURL("fb://profile"));
  EXPECT_FALSE(app.canOpenURL("no scheme"));
  EXPECT_THAT(app.openedURLs(), ::testing::ElementsAre("https://example.org/a"));
  app.setNetworkActivityIndicatorVisible(true);
  EXPECT_TRUE(app.isNetworkActivityIndicatorVisible());
  EXPECT_EQ(app.windows().front(), window);
  EXPECT_EQ(app.keyWindow(), window);
}

TEST_F(KitTest, ScreenIsChosenPerTest) {
  Screen::useTablet();
  EXPECT_EQ(Screen::mainScreen().bounds(), Rect(0, 0, 768, 1024));
  EXPECT_EQ(Screen::mainScreen().scale(), 2);
  EXPECT_EQ(Application::sharedApplication().userInterfaceIdiom(), UserInterfaceIdiom::Pad);
  // A new window takes its bounds from the screen in use at that moment, so the screen must be
  // chosen first.
  EXPECT_EQ(Window::create()->bounds(), Rect(0, 0, 768, 1024));
  Screen::usePhone();
  EXPECT_EQ(Window::create()->bounds(), Rect(0, 0, 320, 568));
}

TEST_F(KitTest, StateOrientationAndMemoryNotifications) {
  auto& app = Application::sharedApplication();
  std::vector<std::string> names;
  auto token = NotificationCenter::defaultCenter().addObserver("", &app, [&](const Notification& n) {
    names.push_back(n.name);
  });
  // The first change posts one notification. Going to the background posts two, resigning before
  // entering, and coming back posts two more, so these three calls account for the first five
  // names below.
  app.setApplicationState(ApplicationState::Active);
  app.setApplicationState(ApplicationState::Background);
  app.setApplicationState(ApplicationState::Active);
  app.setStatusBarOrientation(InterfaceOrientation::LandscapeLeft);
  app.setStatusBarOrientation(InterfaceOrientation::LandscapeLeft);  // no change, no notification
  app.simulateMemoryWarning();
  EXPECT_THAT(names, ::testing::ElementsAre(kApplicationDidBecomeActiveNotification,
                                            kApplicationWillResignActiveNotification,
                                            kApplicationDidEnterBackgroundNotification,
                                            kApplicationWillEnterForegroundNotification,
                                            kApplicationDidBecomeActiveNotification,
                                            kApplicationWillChangeStatusBarOrientationNotification,
                                            kApplicationDidChangeStatusBarOrientationNotification,
                                            kApplicationDidReceiveMemoryWarningNotification));
  // From system 8 the bar's frame turns with the interface, 568 wide and 20 high; under 7.1 the
  // same bar is given in upright coordinates, 20 wide and 568 high.
  EXPECT_EQ(app.statusBarFrame(), Rect(0, 0, 568, 20));
  app.setSystemVersion("7.1");
  EXPECT_EQ(app.statusBarFrame(), Rect(0, 0, 20, 568));
  EXPECT_EQ(app.memoryWarningCount(), 1);
}

namespace {
class Awake : public View {
 public:
  static std::shared_ptr<Awake> create(Rect f) { return make<Awake>(f); }
  int awakened = 0;
  bool childExistedAtAwake = false;
  void awakeFromNib() override {
    ++awakened;
    // Tells whether the tree was already put together when the call came.
    childExistedAtAwake = !subviews().empty();
  }

 protected:
  using View::View;
};
}  // namespace

TEST_F(KitTest, InterfaceRegistryBuildsFreshTreesWithOutlets) {
  auto& registry = InterfaceRegistry::shared();
  // The builder runs again for each load, which is why `a` and `b` have different roots.
  registry.registerInterface("TestCell", [] {
    LoadedInterface out;
    auto root = Awake::create(Rect(0, 0, 320, 50));
    auto title = Label::create(Rect(10, 5, 200, 20));
    root->addSubview(title);
    out.topLevelObjects.push_back(root);
    out.outlets["title"] = title;
    return out;
  });
  auto a = registry.loadInterfaceNamed("TestCell");
  auto b = registry.loadInterfaceNamed("TestCell");
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->firstObject(), b->firstObject());
  auto root = std::dynamic_pointer_cast<Awake>(a->firstObject());
  ASSERT_TRUE(root);
  EXPECT_EQ(root->awakened, 1);
  EXPECT_TRUE(root->childExistedAtAwake);
  auto title = a->outlet<Label>("title");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->superview(), root);
  EXPECT_EQ(a->outlet<Label>("missing"), nullptr);
  // The outlet exists but is a Label, so asking for another type gives null, just as a missing
  // name does.
  EXPECT_EQ(a->outlet<Awake>("title"), nullptr);
  EXPECT_FALSE(registry.loadInterfaceNamed("NoSuchLayout").has_value());
  registry.unregisterInterface("TestCell");
  EXPECT_FALSE(registry.hasInterface("TestCell"));
}
