#include "app/routing/KTURLManager.h"

#include <gtest/gtest.h>

#include <ostream>

#include "app/routing/RouterFixture.h"
#include "app/screens/ModalNavigationViewController.h"
#include "app/KTAppManager.h"
#include "app/KTAppShellParts.h"
#include "app/routing/KTRouterInstaller.h"
#include "app/screens/KTNavigationBar.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/Control.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/Application.h"
#include "platform/kit/NavigationBar.h"

using kestroval::KTParameters;
using kestroval::KTURL;
using kestroval::KTURLManager;

namespace apptest {
namespace {

struct Recognition {
  const char* text;
  bool isApplicationLink;
};
void PrintTo(const Recognition& c, std::ostream* os) { *os << c.text; }

class LinkRecognitionTest : public RouterFixture, public ::testing::WithParamInterface<Recognition> {};

TEST_P(LinkRecognitionTest, TellsTheApplicationsOwnLinksFromOthers) {
  auto url = KTURL::URLWithString(GetParam().text);
  ASSERT_TRUE(url);
  EXPECT_EQ(KTURLManager::isKestrovalURL(*url), GetParam().isApplicationLink);
}

INSTANTIATE_TEST_SUITE_P(Links, LinkRecognitionTest,
                         ::testing::Values(Recognition{"kestroval://guide/1/schedule", true},
                                           Recognition{"kt://guide/1/schedule", true},
                                           Recognition{"kvtest://guide/1/schedule", true},
                                           Recognition{"KESTROVAL://guide/1/schedule", false},
                                           Recognition{"https://www.kestroval.example/guide/1/schedule", true},
                                           Recognition{"https://www.kestroval.example/guide/", true},
                                           Recognition{"https://www.kestroval.example/guides", false},
                                           Recognition{"https://www.kestroval.example/ext/?url=x", false},
                                           Recognition{"https://m.kestroval.example/news/today", true},
                                           Recognition{"https://example.com/guide/1/schedule", false},
                                           Recognition{"mailto:someone@example.com", false},
                                           Recognition{"tel:+15551234", false}));

struct Rewrite {
  const char* text;
  const char* expected;
};
void PrintTo(const Rewrite& c, std::ostream* os) { *os << c.text; }

class WebHostRewriteTest : public RouterFixture, public ::testing::WithParamInterface<Rewrite> {};

TEST_P(WebHostRewriteTest, ActionLinksOfTheWebHostsTakeTheApplicationScheme) {
  auto url = KTURL::URLWithString(GetParam().text);
  ASSERT_TRUE(url);
  EXPECT_EQ(router().rewriteWebHostLink(url)->absoluteString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Links, WebHostRewriteTest,
    ::testing::Values(
        Rewrite{"https://www.kestroval.example/guide/12/schedule?title=Day%201", "kestroval://guide/12/schedule?title=Day%201"},
        Rewrite{"http://www.kestroval.example/update/", "kestroval://update/"},
        Rewrite{"https://m.kestroval.example/redeem/ABC", "kestroval://redeem/ABC"},
        Rewrite{"https://m.kestroval.example/scanner", "kestroval://scanner"},
        // "ext" is no action word of the web hosts; other first words stay as they are.
        Rewrite{"https://www.kestroval.example/ext/?url=x", "https://www.kestroval.example/ext/?url=x"},
        Rewrite{"https://m.kestroval.example/news/today", "https://m.kestroval.example/news/today"},
        Rewrite{"https://example.com/guide/12/schedule", "https://example.com/guide/12/schedule"}));

// What a launch left on screen.
struct Dispatch {
  const char* text;
  const char* screen;        // the class name of the screen shown; "" for none
  bool modal;                // shown in a modal container rather than pushed
  KTParameters params;       // the parameters the screen was set up with
  int stackAfter;            // screens on the main stack afterwards
  bool unsupportedAlert = false;
};
void PrintTo(const Dispatch& c, std::ostream* os) { *os << c.text; }

class DispatchTest : public RouterFixture, public ::testing::WithParamInterface<Dispatch> {};

TEST_P(DispatchTest, OpensTheRegisteredScreenWithItsParameters) {
  const Dispatch& c = GetParam();
  router().launchUrlString(c.text);
  support::runMainLoopFor(1);
  std::shared_ptr<TestScreen> shown;
  if (auto presented = main->presentedViewController()) {
    auto container = std::dynamic_pointer_cast<kestroval::ModalNavigationViewController>(presented);
    ASSERT_TRUE(container) << "a modal screen sits in the modal container";
    shown = std::dynamic_pointer_cast<TestScreen>(container->topViewController());
    EXPECT_TRUE(c.modal);
  } else if (main->viewControllers().size() > 1) {
    shown = topScreen();
    EXPECT_FALSE(c.modal);
  }
  EXPECT_EQ(shown ? shown->name() : "", c.screen);
  if (shown) {
    EXPECT_EQ(shown->launchParams(), c.params);
    EXPECT_EQ(shown->setups, 1);
  }
  EXPECT_EQ(static_cast<int>(main->viewControllers().size()), c.stackAfter);
  EXPECT_EQ(platform::AlertView::visibleAlertView() != nullptr, c.unsupportedAlert);
}

INSTANTIATE_TEST_SUITE_P(
    Links, DispatchTest,
    ::testing::Values(
        Dispatch{"kestroval://guide/12/schedule?title=Day%201", "ScheduleViewController", false, {{"title", "Day 1"}}, 2},
        Dispatch{"kt://guide/12/schedule", "ScheduleViewController", false, {}, 2},
        Dispatch{"kvtest://guide/12/schedule", "ScheduleViewController", false, {}, 2},
        Dispatch{"https://www.kestroval.example/guide/12/schedule", "ScheduleViewController", false, {}, 2},
        // The item id implies "id" when the query has none; 0 or a word implies nothing.
        Dispatch{"kestroval://guide/12/event/34", "EventViewController", false, {{"id", "34"}}, 2},
        Dispatch{"kestroval://guide/12/event/0", "EventViewController", false, {}, 2},
        Dispatch{"kestroval://guide/12/event/talk", "EventViewController", false, {}, 2},
        Dispatch{"kestroval://guide/12/event/34?id=9", "EventViewController", false, {{"id", "9"}}, 2},
        // Words outside the table name "<Word>ViewController".
        Dispatch{"kestroval://guide/0/tutorial/?title=Tutorial&disableButton=1", "TutorialViewController", false,
                 {{"title", "Tutorial"}, {"disableButton", "1"}}, 2},
        Dispatch{"kestroval://guide/12/maps/?&title=Maps&", "KTMapsViewController", false, {{"", ""}, {"title", "Maps"}}, 2},
        // "modal" "true" opens modally even a screen that is not modal.
        Dispatch{"kestroval://guide/12/schedule?modal=true", "ScheduleViewController", true, {{"modal", "true"}}, 1},
        // The scanner as a module word is the scanner action: on a device without a camera it says so.
        Dispatch{"kestroval://guide/12/scanner", "", false, {}, 1, true},
        // Any other page opens in the web view, asked to open further links in new views.
        Dispatch{"https://example.com/page?a=1", "WebViewController", false,
                 {{"dataSource", "https://example.com/page?a=1"}, {"opensLinksInNewView", "true"}}, 2},
        Dispatch{"mailto:someone@example.com", "WebViewController", false,
                 {{"dataSource", "mailto:someone@example.com"}, {"opensLinksInNewView", "true"}}, 2},
        Dispatch{"https://www.kestroval.example/ext/?url=x", "WebViewController", false,
                 {{"dataSource", "https://www.kestroval.example/ext/?url=x"}, {"opensLinksInNewView", "true"}}, 2},
        // The mobile host's other links are the application's own but name no action.
        Dispatch{"https://m.kestroval.example/news/today", "", false, {}, 1},
        // A word with no screen class: the unsupported-module alert, nothing pushed.
        Dispatch{"kestroval://guide/12/calendar", "", false, {}, 1, true},
        Dispatch{"kestroval://guide/12/grid", "", false, {}, 1, true},
        // No module word, or an unknown action: nothing.
        Dispatch{"kestroval://guide/12", "", false, {}, 1},
        Dispatch{"kestroval://other/12/schedule", "", false, {}, 1}));

TEST_F(RouterFixture, UnsupportedModuleAlertNamesTheApplication) {
  router().launchUrlString("kestroval://guide/12/calendar");
  auto alert = platform::AlertView::visibleAlertView();
  ASSERT_TRUE(alert);
  EXPECT_NE(alert->title().find("Kestroval"), std::string::npos) << alert->title();
}

TEST_F(RouterFixture, ScreensThatAreNotRegisteredAreNeverMade) {
  auto url = KTURL::URLWithString("kestroval://guide/12/about");
  ASSERT_TRUE(url);
  EXPECT_EQ(router().getViewControllerFromURL(*url), nullptr);
  EXPECT_EQ(router().classNameForModule("about"), "AboutViewController");
  EXPECT_EQ(router().getViewControllerClassFromKTUrl(*url), std::nullopt);
  EXPECT_EQ(router().getVCModule("about"), "MenuViewController");
  EXPECT_EQ(router().getVCModule("exhibitors"), "PoisViewController");
  EXPECT_EQ(router().dictModuleToVc().size(), 28u);
}

TEST_F(RouterFixture, GuideLinksGoToTheGuideActionWhenOneIsInstalled) {
  std::vector<std::string> handled;
  kestroval::KTRouterSeams::shared().handleActionGuideUrl = [&](const std::shared_ptr<KTURL>& url, bool animated,
                                                                std::shared_ptr<platform::NavigationController>, bool,
                                                                const void*) {
    handled.push_back(url->absoluteString() + (animated ? " animated" : ""));
  };
  router().launchUrlAnimated(KTURL::URLWithString("https://www.kestroval.example/guide/4/schedule"), true);
  router().launchUrlString("kestroval:///4/schedule");
  EXPECT_EQ(handled, (std::vector<std::string>{"kestroval://guide/4/schedule animated", "kestroval:///4/schedule"}));
  EXPECT_EQ(main->viewControllers().size(), 1u);
}

TEST_F(RouterFixture, TheOtherActionsReachTheirHandlers) {
  auto& seams = kestroval::KTRouterSeams::shared();
  int updates = 0;
  std::string redeemed;
  seams.startUpdaterAndShowUpdate = [&] { ++updates; };
  seams.redeemGuide = [&](const std::shared_ptr<KTURL>& url) { redeemed = url->absoluteString(); };
  router().launchUrlString("https://m.kestroval.example/update/");
  router().launchUrlString("kestroval://redeem/CODE1");
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(redeemed, "kestroval://redeem/CODE1");
}

TEST_F(RouterFixture, ScannerWithoutCameraSaysSo) {
  router().launchUrlString("kestroval://scanner/");
  auto alert = platform::AlertView::visibleAlertView();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "No camera");
  EXPECT_EQ(main->presentedViewController(), nullptr);

  platform::Application::sharedApplication().resetForTesting();
  kestroval::KTRouterSeams::shared().deviceHasCamera = [] { return true; };
  router().launchUrlString("kestroval://scanner/");
  support::runMainLoopFor(1);
  auto scanner = std::dynamic_pointer_cast<TestScreen>(main->presentedViewController());
  ASSERT_TRUE(scanner);
  EXPECT_EQ(scanner->name(), "ScannerViewController");
  EXPECT_EQ(scanner->setups, 1);
}

// Links of the "external" action leave the application only for web pages, mail, calls and messages;
// the application's own links are routed inside, anything else goes nowhere.
struct External {
  const char* text;
  const char* opened;  // "" for none
  int stackAfter;
};
void PrintTo(const External& c, std::ostream* os) { *os << c.text; }

class ExternalLinkTest : public RouterFixture, public ::testing::WithParamInterface<External> {
 protected:
  // A device on which something would take each of these.
  ExternalLinkTest() {
    for (const char* scheme : {"javascript", "file", "data", "otherapp", "kestroval"})
      platform::Application::sharedApplication().registerOpenableScheme(scheme);
  }
};

TEST_P(ExternalLinkTest, OpensOnlyPagesMailCallsAndMessagesOutside) {
  router().launchUrlString(GetParam().text);
  const auto& opened = platform::Application::sharedApplication().openedURLs();
  EXPECT_EQ(opened.empty() ? "" : opened.back(), std::string(GetParam().opened));
  EXPECT_LE(opened.size(), 1u);
  EXPECT_EQ(static_cast<int>(main->viewControllers().size()), GetParam().stackAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Links, ExternalLinkTest,
    ::testing::Values(External{"kestroval://external/?url=https%3A%2F%2Fexample.com%2Fa%3Fb%3D1", "https://example.com/a?b=1", 1},
                      External{"kestroval://ext/?url=http://example.com/", "http://example.com/", 1},
                      External{"kestroval://ext/?url=mailto%3Ainfo%40example.com", "mailto:info@example.com", 1},
                      External{"kestroval://ext/?url=tel%3A%2B15551234", "tel:+15551234", 1},
                      External{"kestroval://ext/?url=sms%3A15551234", "sms:15551234", 1},
                      External{"kestroval://ext/?url=javascript%3Aalert(1)", "", 1},
                      External{"kestroval://ext/?url=file%3A%2F%2F%2Fetc%2Fpasswd", "", 1},
                      External{"kestroval://ext/?url=data%3Atext%2Fhtml%2Chi", "", 1},
                      External{"kestroval://ext/?url=otherapp%3A%2F%2Fdo", "", 1},
                      External{"kestroval://ext/", "", 1},
                      // The application's own link opens its screen inside.
                      External{"kestroval://ext/?url=kestroval%3A%2F%2Fguide%2F12%2Fschedule", "", 2}));

TEST_F(RouterFixture, AnEmptyWebHostSettingNamesNoHost) {
  // The shipped build leaves the mobile host empty: links without a host are still no application links.
  useBuildSettings("<key>KTMobileSiteHost</key><string></string>");
  auto mail = KTURL::URLWithString("mailto:someone@example.com");
  ASSERT_TRUE(mail);
  EXPECT_FALSE(KTURLManager::isKestrovalURL(*mail));
  router().launchUrl(mail);
  ASSERT_EQ(main->viewControllers().size(), 2u);
  EXPECT_EQ(topScreen()->name(), "WebViewController");
}

class PasscodeGateTest : public RouterFixture {
 protected:
  PasscodeGateTest() {
    auto& seams = kestroval::KTRouterSeams::shared();
    seams.shouldShowPasscodeForm = [this] { return due; };
    seams.showPasscodeScreen = [this](std::function<void()> accepted) {
      ++shown;
      onAccepted = std::move(accepted);
    };
    seams.replacePasscodeSuccess = [this](std::function<void()> accepted) {
      if (!kept) return false;
      onAccepted = std::move(accepted);
      return true;
    };
  }
  // The passcode screen takes the right passcode.
  void accept() {
    due = false;
    if (onAccepted) onAccepted();
  }
  bool due = true;
  bool kept = false;
  int shown = 0;
  std::function<void()> onAccepted;
};

TEST_F(PasscodeGateTest, LinkWaitsForThePasscodeAndOpensWithoutAnimation) {
  router().launchUrlAnimated(KTURL::URLWithString("kestroval://guide/12/schedule?title=Day%201"), true);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(main->viewControllers().size(), 1u);
  accept();
  ASSERT_EQ(main->viewControllers().size(), 2u);
  EXPECT_EQ(topScreen()->name(), "ScheduleViewController");
  EXPECT_TRUE(main->navigationEnabled()) << "replayed without animation, so nothing is left running";
  // Accepted once: a second acceptance replays nothing.
  accept();
  EXPECT_EQ(main->viewControllers().size(), 2u);
}

TEST_F(PasscodeGateTest, LinkIsKeptWhileAnotherModalScreenIsUp) {
  auto other = kestroval::ModalNavigationViewController::createWithRootViewController(std::make_shared<TestScreen>("SignIn"));
  main->presentViewControllerAnimatedCompletion(other, false);
  router().launchUrlString("kestroval://guide/12/event/34");
  EXPECT_EQ(shown, 0);
  EXPECT_TRUE(router().hasDeferredLaunch());
  other->dismissViewControllerAnimatedCompletion(false);
  // The gate screen that the launch shows later replays the link once the passcode is accepted.
  due = false;
  router().passcodeAccepted();
  ASSERT_EQ(main->viewControllers().size(), 2u);
  EXPECT_EQ(topScreen()->launchParams(), (KTParameters{{"id", "34"}}));
}

TEST_F(PasscodeGateTest, ALaterLinkTakesTheKeptPasscodeScreensAction) {
  router().launchUrlString("kestroval://guide/12/schedule");
  kept = true;
  auto gate = kestroval::ModalNavigationViewController::createWithRootViewController(std::make_shared<TestScreen>("Passcode"));
  main->presentViewControllerAnimatedCompletion(gate, false);
  router().launchUrlString("kestroval://guide/12/event/34");
  EXPECT_EQ(shown, 1);
  gate->dismissViewControllerAnimatedCompletion(false);
  accept();
  ASSERT_EQ(main->viewControllers().size(), 2u);
  EXPECT_EQ(topScreen()->name(), "EventViewController");
}

TEST_F(RouterFixture, PopsBackToTheFirstScreenOfAClass) {
  auto second = pushScreen("Second");
  pushScreen("Third");
  auto isSecond = [](const platform::ViewController& c) {
    auto s = dynamic_cast<const TestScreen*>(&c);
    return s && s->name() == "Second";
  };
  EXPECT_EQ(router().popNavigationToClassAnimated(isSecond, false), second);
  EXPECT_EQ(main->viewControllers().size(), 2u);
  auto isNothing = [](const platform::ViewController&) { return false; };
  EXPECT_EQ(router().popNavigationToClassAnimated(isNothing, false), nullptr);
  EXPECT_EQ(main->viewControllers().size(), 2u);
}

TEST_F(RouterFixture, InstallConnectsTheRouterToTheApplication) {
  auto& manager = kestroval::KTAppManager::sharedManager();
  manager.setNavigationController(main);
  kestroval::installRouter();
  auto& shell = kestroval::KTAppShell::shared();
  ASSERT_TRUE(shell.launchUrl);
  shell.launchUrl("kestroval://guide/12/schedule", false, nullptr, false, nullptr);
  EXPECT_EQ(main->viewControllers().size(), 2u);
  ASSERT_TRUE(shell.isAppNavigationBar);
  EXPECT_TRUE(shell.isAppNavigationBar(*main->navigationBar()));
  EXPECT_FALSE(shell.isAppNavigationBar(*platform::NavigationBar::create()));

  auto& parts = kestroval::KTAppShellParts::shared();
  ASSERT_TRUE(parts.isKestrovalURL && parts.makeModalNavigationController && parts.isModalNavigationController);
  EXPECT_TRUE(parts.isKestrovalURL("https://www.kestroval.example/guide/1/schedule"));
  EXPECT_FALSE(parts.isKestrovalURL("https://example.com/"));
  auto modal = parts.makeModalNavigationController(std::make_shared<TestScreen>("SignIn"));
  EXPECT_TRUE(std::dynamic_pointer_cast<kestroval::ModalNavigationViewController>(modal));
  EXPECT_TRUE(parts.isModalNavigationController(modal));

  // A modal link now reaches the application manager's presentation of modal stacks.
  shell.launchUrl("kestroval://guide/12/schedule?modal=true", false, nullptr, false, nullptr);
  EXPECT_TRUE(std::dynamic_pointer_cast<kestroval::ModalNavigationViewController>(main->presentedViewController()));
}

}  // namespace
}  // namespace apptest

namespace apptest {
namespace {

TEST_F(RouterFixture, TabletShowsAModalScreenAsAFormSheetWithDone) {
  switchToTablet();
  router().launchUrlString("kestroval://guide/12/schedule?modal=true&title=Agenda");
  support::runMainLoopFor(1);
  auto container = std::dynamic_pointer_cast<platform::NavigationController>(main->presentedViewController());
  ASSERT_TRUE(container);
  EXPECT_EQ(container->modalTransitionStyle(), platform::ModalTransitionStyle::CrossDissolve);
  auto bar = std::dynamic_pointer_cast<kestroval::KTNavigationBar>(container->navigationBar());
  ASSERT_TRUE(bar);
  EXPECT_TRUE(bar->headerBar()) << "the header strip is added back once presented";
  auto screen = std::dynamic_pointer_cast<TestScreen>(container->topViewController());
  ASSERT_TRUE(screen);
  auto done = screen->navigationItem()->rightBarButtonItem();
  ASSERT_TRUE(done && done->customView());
  std::dynamic_pointer_cast<platform::Control>(done->customView())->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
  support::runMainLoopFor(1);
  EXPECT_EQ(main->presentedViewController(), nullptr);
}

TEST_F(RouterFixture, PhoneModalContainerSlidesUpFromBelow) {
  kestroval::KTScreenShell::shared().showUserViewController = [this](std::shared_ptr<platform::ViewController> c) {
    main->setModalPresentationStyle(platform::ModalPresentationStyle::CurrentContext);
    main->presentViewControllerAnimatedCompletion(c, false);
    std::static_pointer_cast<kestroval::ModalNavigationViewController>(c)->presentModalAnimation();
  };
  platform::View::clearRecordedAnimations();
  router().launchUrlString("kestroval://guide/12/schedule?modal=true");
  auto container = std::dynamic_pointer_cast<kestroval::ModalNavigationViewController>(main->presentedViewController());
  ASSERT_TRUE(container);
  EXPECT_EQ(container->view()->frame().origin, platform::Point(0, 0));
  ASSERT_FALSE(platform::View::recordedAnimations().empty());
  EXPECT_EQ(platform::View::recordedAnimations().back().duration, kestroval::ModalNavigationViewController::kSlideDuration);
}

}  // namespace
}  // namespace apptest
