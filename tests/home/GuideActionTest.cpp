#include <gtest/gtest.h>

#include <filesystem>

#include "app/routing/KTRouterSeams.h"
#include "app/routing/KTScreenRegistry.h"
#include "app/routing/KTURL.h"
#include "data/Guide.h"
#include "home/HomeFixture.h"
#include "home/KTGuideAction.h"
#include "library/GuideOpeningSeams.h"
#include "platform/kit/Application.h"
#include "platform/kit/NavigationItem.h"
#include "app/screens/KTScreenShell.h"
#include "ui/KTObjectLink.h"

namespace {

using apptest::TestScreen;
using kestroval::KTURL;

// Stand-ins of distinct classes, as the loop guard tells screens apart by their exact class.
template <int Kind>
class DistinctScreen : public TestScreen {
 public:
  using TestScreen::TestScreen;
};

class GuideActionTest : public hometest::HomeFixture {
 protected:
  GuideActionTest() {
    auto& registry = kestroval::KTScreenRegistry::sharedRegistry();
    for (const char* name : {"MessagesViewController", "PoisViewController"})
      registry.registerScreen(name, [name] { return std::make_shared<TestScreen>(name); });
    // These three get a class each, while the two screens above share the plain TestScreen. With
    // one shared class the loop guard would take a map and a POI for the same screen.
    registry.registerScreen("PoiViewController", [] { return std::make_shared<DistinctScreen<1>>("PoiViewController"); });
    registry.registerScreen("KTMapsViewController", [] { return std::make_shared<DistinctScreen<2>>("KTMapsViewController"); });
    registry.registerScreen("EventViewController", [] { return std::make_shared<DistinctScreen<3>>("EventViewController"); });
    // The second argument marks the screen itself as modal, so a link to it needs no modal=true.
    registry.registerScreen("ModalOnlyViewController", [] { return std::make_shared<TestScreen>("ModalOnlyViewController", true); });
    // The ampersand in the caption is deliberate: the title has to come back whole as "Sessions &
    // talks" after travelling through a query string, where a bare "&" would split it.
    builder.menuItem({.id = 1, .name = "Sessions & talks", .url = "kestroval://guide/7/schedule/"});
    builder.menuItem({.id = 2, .name = "Inbox", .purpose = "Messages", .url = "kestroval://guide/7/messages/?i=4"});
  }
  // Passes no navigation controller, no animation and isModal false, so the router picks the stack
  // itself and a modal result can only come from the link or the screen.
  void open(const std::string& link, const void* sender = nullptr) {
    router().launchUrlAnimatedInNavControllerIsModalSender(KTURL::URLWithString(link), false, nullptr, false, sender);
  }
  // Lists the stack from bottom to top. A controller of an unexpected class becomes "?", so it
  // fails the comparison instead of being skipped.
  std::vector<std::string> stackNames() const {
    std::vector<std::string> names;
    for (auto& c : main->viewControllers()) {
      if (auto t = std::dynamic_pointer_cast<TestScreen>(c)) names.push_back(t->name());
      else if (std::dynamic_pointer_cast<kestroval::MenuViewController>(c)) names.push_back("Menu");
      else names.push_back("?");
    }
    return names;
  }
  std::shared_ptr<TestScreen> presentedScreen() const {
    auto presented = main->presentedViewController();
    if (!presented) return nullptr;
    auto nav = std::dynamic_pointer_cast<platform::NavigationController>(presented);
    return std::dynamic_pointer_cast<TestScreen>(nav ? nav->viewControllers().front() : presented);
  }
};

TEST_F(GuideActionTest, LinksLandOnTheirScreensWithTheirParameters) {
  openGuide();
  struct Case {
    std::string link;
    std::string screen;
    kestroval::KTParameters params;
  };
  // The number in the path becomes "id" only if it is a real id: 12 does, 0 and "abc" leave the
  // parameters empty. An id in the query beats the path, so event/12?id=3 gives 3. For googleMaps
  // and indoorMaps the module decides "outdoor" against the query, while plain maps defaults to 0
  // and lets the query set it.
  const std::vector<Case> cases{
      {"kestroval://guide/7/event/12", "EventViewController", {{"id", "12"}}},
      {"kestroval://guide/7/event/0", "EventViewController", {}},
      {"kestroval://guide/7/event/abc", "EventViewController", {}},
      {"kestroval://guide/7/event/12?id=3", "EventViewController", {{"id", "3"}}},
      {"kestroval://guide/7/googleMaps/?outdoor=0", "KTMapsViewController", {{"outdoor", "1"}}},
      {"kestroval://guide/7/indoorMaps/?outdoor=1", "KTMapsViewController", {{"outdoor", "0"}}},
      {"kestroval://guide/7/maps/", "KTMapsViewController", {{"outdoor", "0"}}},
      {"kestroval://guide/7/maps/?outdoor=1", "KTMapsViewController", {{"outdoor", "1"}}},
      {"kestroval://guide/7/schedule/", "ScheduleViewController", {{"title", "Sessions & talks"}, {"", ""}}},
      {"kestroval://guide/7/schedule/?title=Old", "ScheduleViewController", {{"title", "Old"}}},
      // The caption is appended as "title=...&": the empty pair after the last "&" is the query's own.
      {"kestroval://guide/7/messages/?i=4", "MessagesViewController", {{"i", "4"}, {"title", "Inbox"}, {"", ""}}},
      {"kestroval://guide/7/messages/?i=4&m=1", "MessagesViewController", {{"i", "4"}, {"m", "1"}, {"title", "Inbox"}}},
      {"kestroval://guide/7/pdf/?file=map%20a.pdf", "WebViewController", {{"dataSource", "map a.pdf"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    // Back to the root first, so the top screen can only come from this case's link.
    main->popToRootViewControllerAnimated(false);
    open(c.link);
    auto top = topScreen();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->name(), c.screen);
    EXPECT_EQ(top->launchParams(), c.params);
    EXPECT_FALSE(main->presentedViewController());
  }
}

TEST_F(GuideActionTest, ALinkRowsTitleWinsOverTheMenuItemsCaption) {
  openGuide();
  auto row = kestroval::KTObjectLink::create("From a row", std::nullopt, std::nullopt, nullptr);
  // The sender carries its own title. Without it the same link would get the menu item's "Sessions
  // & talks", as the table above expects.
  open("kestroval://guide/7/schedule/", row.get());
  EXPECT_EQ(topScreen()->launchParams().at("title"), "From a row");
}

TEST_F(GuideActionTest, ModalScreensAreShownInTheModalContainer) {
  openGuide();
  // The first link asks for a modal itself; the second relies on the flag its screen was
  // registered with.
  for (const std::string link : {"kestroval://guide/7/event/3?modal=true", "kestroval://guide/7/modalOnly/"}) {
    SCOPED_TRACE(link);
    open(link);
    support::runMainLoopFor(1);
    auto shown = presentedScreen();
    ASSERT_TRUE(shown);
    // Still just the root: the screen was presented and not pushed as well.
    EXPECT_EQ(main->viewControllers().size(), 1u);
    // The next round needs an empty container, or presentedScreen() could return this round's
    // screen.
    main->dismissViewControllerAnimatedCompletion(false);
    support::pumpMainLoop();
  }
}

TEST_F(GuideActionTest, LinksThatShowNothing) {
  openGuide();
  // The fixture's messages item carries i=4, so i=99 matches none of its menu items. These links
  // must fail silently, unlike the unknown module in the next test, which raises an alert.
  for (const std::string link : {"kestroval://guide/7/messages/?i=99", "kestroval://guide/7/externalApp/?i=5",
                                 "kestroval://guide/7/select/", "kestroval://guide/7/menu/"}) {
    SCOPED_TRACE(link);
    open(link);
    EXPECT_EQ(stackNames(), std::vector<std::string>{"Home"});
    EXPECT_TRUE(platform::Application::sharedApplication().visibleAlerts().empty());
  }
}

TEST_F(GuideActionTest, AnUnknownModuleSaysItIsNotSupported) {
  openGuide();
  open("kestroval://guide/7/hologram/");
  EXPECT_EQ(platform::Application::sharedApplication().visibleAlerts().size(), 1u);
}

TEST_F(GuideActionTest, GuideIdZeroOrNotANumberGoesBackToTheGuidesScreen) {
  openGuide();
  for (const std::string link : {"kestroval://guide/0/schedule/", "kestroval://guide/x/schedule/"}) {
    // Two screens above the root give the link something to remove; with the root alone the check
    // would pass even if nothing happened.
    pushScreen("A");
    pushScreen("B");
    open(link);
    EXPECT_EQ(stackNames(), std::vector<std::string>{"Home"}) << link;
  }
}

TEST_F(GuideActionTest, AGuideThatIsNotInstalledIsDownloadedOnDemand) {
  openGuide();
  int redeemed = 0;
  // Takes the place of the download and records only which guide was asked for.
  kestroval::KTRouterSeams::shared().redeemGuideWithId = [&](int guideId) { redeemed = guideId; };
  open("kestroval://guide/55/event/3");
  EXPECT_EQ(redeemed, 55);
  // The whole link is kept as the callback URL, event included, while the stack stays as it was.
  EXPECT_EQ(router().callbackURL()->absoluteString(), "kestroval://guide/55/event/3");
  EXPECT_EQ(stackNames(), std::vector<std::string>{"Home"});
}

TEST_F(GuideActionTest, AnInstalledGuideThatIsNotOpenOpensUnderTheScreen) {
  // Puts the guide on disk without opening it, so the link has to do the opening.
  builder.write();
  open("kestroval://guide/7/event/3");
  // From here on this local hides the fixture's open() method.
  auto open = kestroval::GuideDataManager::sharedGuideDataManager().currentGuide();
  ASSERT_TRUE(open);
  EXPECT_EQ(open->guideId(), 7);
  // The guide's home is slipped in under the event, so going back from the event leads there and
  // not straight to the root.
  EXPECT_EQ(stackNames(), (std::vector<std::string>{"Home", "Menu", "EventViewController"}));
}

TEST_F(GuideActionTest, GoingBackAndForthBetweenAPoiAndAMapKeepsOneOfEach) {
  openGuide();
  open("kestroval://guide/7/poi/3");
  open("kestroval://guide/7/maps/");
  open("kestroval://guide/7/poi/4");
  // Plain pushing would give Home, Poi, Map, Poi. The older POI is dropped when the new one
  // arrives, and the next link does the same to the older map.
  EXPECT_EQ(stackNames(), (std::vector<std::string>{"Home", "KTMapsViewController", "PoiViewController"}));
  open("kestroval://guide/7/maps/");
  EXPECT_EQ(stackNames(), (std::vector<std::string>{"Home", "PoiViewController", "KTMapsViewController"}));
}

TEST_F(GuideActionTest, AGuideFileOpensOnlyInsideTheGuidesFolder) {
  openGuide();
  guide.writeGuideFile("expo", "floor.pdf", "%PDF-1.4");
  // Gives PDF files an application to open them, so x.pdf below is not turned down merely for its
  // extension.
  platform::DocumentInteractionController::registerOpenableExtension("pdf");
  for (const std::string file : {"..%2F..%2Fapp.db", "%2Fetc%2Fpasswd", "a%2F..%2F..%2Fx.pdf", ""})
    open("kestroval://guide/7/pdf/?ext=true&file=" + file);
  EXPECT_TRUE(platform::DocumentInteractionController::presentedFiles().empty());
  open("kestroval://guide/7/pdf/?ext=true&file=floor.pdf");
  ASSERT_EQ(platform::DocumentInteractionController::presentedFiles().size(), 1u);
  EXPECT_EQ(platform::DocumentInteractionController::presentedFiles()[0],
            platform::Sandbox::documents() / "expo" / "floor.pdf");
}

TEST_F(GuideActionTest, AFileNoApplicationOpensSaysSo) {
  openGuide();
  open("kestroval://guide/7/pdf/?ext=1&file=floor.key");
  EXPECT_EQ(platform::Application::sharedApplication().visibleAlerts().size(), 1u);
}

TEST_F(GuideActionTest, TheOpeningSequenceGetsAHomeForTheOpenGuide) {
  auto& make = kestroval::GuideOpeningSeams::shared().makeMenuViewController;
  ASSERT_TRUE(make);
  // Without an open guide the factory returns null, so callers have to check its result.
  EXPECT_FALSE(make(true));
  openGuide();
  auto home = std::dynamic_pointer_cast<kestroval::MenuViewController>(make(true));
  ASSERT_TRUE(home);
  // The flag given to the factory arrives on the screen it makes.
  EXPECT_TRUE(home->openingFromGuideSelect());
  EXPECT_EQ(home->currentGuide()->guideId(), 7);
}

}  // namespace

namespace {

TEST_F(GuideActionTest, OnATabletTheLeftMenuReplacesTheRightStack) {
  switchToTablet();
  openGuide();
  auto rightRoot = std::make_shared<TestScreen>("Right");
  auto right = platform::NavigationController::create(rightRoot);
  kestroval::KTScreenShell::shared().rightNavigationController = [right] { return right; };
  int leftMenu = 0;
  // Only the address matters: a link whose sender is this pointer counts as coming from the left
  // menu.
  kestroval::KTGuideAction::shared().tabletLeftMenuSender = &leftMenu;
  open("kestroval://guide/7/event/3");
  // A link without that sender is pushed on top of the right root as usual.
  EXPECT_EQ(right->viewControllers().size(), 2u);
  open("kestroval://guide/7/poi/4", &leftMenu);
  // The same kind of link from the left menu replaces the stack, so its screen becomes the root
  // and hides its back button.
  ASSERT_EQ(right->viewControllers().size(), 1u);
  auto only = std::dynamic_pointer_cast<TestScreen>(right->topViewController());
  ASSERT_TRUE(only);
  EXPECT_EQ(only->name(), "PoiViewController");
  EXPECT_TRUE(only->navigationItem()->hidesBackButton());
}

}  // namespace
