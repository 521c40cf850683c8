#include <gtest/gtest.h>

#include <fstream>

#include "app/KTAppManager.h"
#include "app/PasscodeViewController.h"
#include "app/screens/KTNavigationBar.h"
#include "data/GuideDataManager.h"
#include "home/drawer/ContextMenuNavController.h"
#include "home/share/ContextMenuShareViewController.h"
#include "platform/kit/Label.h"
#include "platform/kit/SearchBar.h"
#include "platform/kit/TextField.h"
#include "demo-guides/DemoBuilds.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/KeyInput.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/Touches.h"
#include "platform/kit/ViewController.h"
#include "support/composed/ComposedApplication.h"

using support::ComposedApplication;

namespace {

constexpr const char* kHarbourId = "harbourfest";
constexpr const char* kHarbourName = "Harbour Tech Festival";
constexpr const char* kHarbourHome = "kestroval://guide/101/menu";

// The first launch's introduction goes away as a person skips it.
void skipIntroduction(ComposedApplication& app) {
  ASSERT_TRUE(app.skipIntroduction()) << app.textsForMessage();
}

// A home with the demo's Harbour Tech Festival installed, launched on the installed guides.
void launchWithHarbourGuide(ComposedApplication& app) {
  ASSERT_TRUE(app.installDemoGuide(kHarbourId));
  app.launch();
  skipIntroduction(app);
  ASSERT_TRUE(app.waitFor(kHarbourName)) << app.textsForMessage();
}

void expectHarbourHome(ComposedApplication& app) {
  ASSERT_TRUE(app.waitForScreen("MenuViewController")) << app.textsForMessage();
  EXPECT_TRUE(app.waitFor("Schedule")) << app.textsForMessage();
  EXPECT_TRUE(app.shows("Speakers")) << app.textsForMessage();
}

// A link from another application reaches the router and opens the guide's home.
TEST(LinkJourney, ALinkFromAnotherApplicationOpensTheGuideHome) {
  ComposedApplication app;
  launchWithHarbourGuide(app);
  ASSERT_TRUE(app.openLink(kHarbourHome));
  expectHarbourHome(app);
}

TEST(LinkJourney, ALinkFromAnotherApplicationOpensTheGuideInTheTabletsSplitView) {
  ComposedApplication app(ComposedApplication::Device::Tablet);
  launchWithHarbourGuide(app);
  ASSERT_TRUE(app.openLink(kHarbourHome));
  ASSERT_TRUE(app.waitForScreen("SplitViewController")) << app.textsForMessage();
  EXPECT_TRUE(app.waitFor("Schedule")) << app.textsForMessage();
}

// A push alert that arrives while the application runs offers "View", which opens the payload's link.
TEST(LinkJourney, APushAlertsViewButtonOpensItsLink) {
  ComposedApplication app;
  launchWithHarbourGuide(app);
  // Opening a guide registers for push alerts; back on the list, one arrives.
  ASSERT_TRUE(app.tap(kHarbourName));
  expectHarbourHome(app);
  ASSERT_TRUE(app.tap("Guides"));
  ASSERT_TRUE(app.waitForScreen("GuideSelectViewController")) << app.textsForMessage();
  app.receivePush({{"aps", {{"alert", "Doors open at nine"}}}, {"u", kHarbourHome}});
  ASSERT_TRUE(app.waitFor("Doors open at nine")) << app.textsForMessage();
  ASSERT_TRUE(app.tap("View")) << app.textsForMessage();
  expectHarbourHome(app);
}

// Every search bar in the view tree under `view`.
void collectSearchBars(const std::shared_ptr<platform::View>& view, std::vector<std::shared_ptr<platform::SearchBar>>& found) {
  if (auto bar = std::dynamic_pointer_cast<platform::SearchBar>(view)) found.push_back(bar);
  for (const auto& sub : view->subviews()) collectSearchBars(sub, found);
}

// The home's search bar, waiting above the grid, invites a search of the guide by its name.
TEST(LinkJourney, TheGuideHomesSearchBarNamesTheGuide) {
  ComposedApplication app;
  launchWithHarbourGuide(app);
  ASSERT_TRUE(app.openLink(kHarbourHome));
  expectHarbourHome(app);
  std::vector<std::shared_ptr<platform::SearchBar>> bars;
  // The search is put under the grid once the home has come on screen.
  ASSERT_TRUE(app.waitUntil([&] {
    bars.clear();
    collectSearchBars(app.mainStack()->topViewController()->view(), bars);
    return !bars.empty();
  }, 5));
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars.front()->placeholder(), std::string("Search ") + kHarbourName);
}

// The phone's "About" button of the installed guides shows the about screen.
TEST(AboutJourney, ThePhonesAboutButtonShowsTheAboutScreen) {
  ComposedApplication app;
  app.launch();
  skipIntroduction(app);
  ASSERT_TRUE(app.waitForScreen("GuideSelectViewController")) << app.textsForMessage();
  ASSERT_TRUE(app.tap("About")) << app.textsForMessage();
  EXPECT_TRUE(app.waitForScreen("AboutViewController")) << app.textsForMessage();
  EXPECT_TRUE(app.waitFor("Contact us")) << app.textsForMessage();
}

// Closing a guide sets the main bar up again (a fresh header strip), so that the application's theme
// replaces the guide's: the data layer's close reaches the real bar, not a stand-in. (Screens that appear
// set their bar up too; the close is called here on its own, as the data layer runs it.)
TEST(GuideCloseJourney, ClosingTheOpenGuideSetsTheMainNavigationBarUpAgain) {
  ComposedApplication app;
  launchWithHarbourGuide(app);
  ASSERT_TRUE(app.tap(kHarbourName));
  expectHarbourHome(app);
  auto bar = std::dynamic_pointer_cast<kestroval::KTNavigationBar>(app.mainStack()->navigationBar());
  ASSERT_TRUE(bar);
  auto stripWhileOpen = bar->headerBar();
  ASSERT_TRUE(stripWhileOpen);
  kestroval::GuideDataManager::sharedGuideDataManager().unloadGuide();
  app.settle();
  EXPECT_NE(bar->headerBar(), stripWhileOpen);
}

}  // namespace

namespace {

// Taps the drawer's button at the right of the main stack's bar, as a person opens the drawer.
bool openDrawer(ComposedApplication& app) {
  auto top = app.mainStack() ? app.mainStack()->topViewController() : nullptr;
  auto item = top ? top->navigationItem()->rightBarButtonItem() : nullptr;
  auto button = item ? item->customView() : nullptr;
  if (!button) return false;
  platform::Touches::tap(*button);
  app.settle();
  return true;
}

void openHarbourDrawer(ComposedApplication& app) {
  launchWithHarbourGuide(app);
  ASSERT_TRUE(app.tap(kHarbourName));
  expectHarbourHome(app);
  ASSERT_TRUE(openDrawer(app)) << app.textsForMessage();
  ASSERT_TRUE(app.waitFor("Guide Home")) << app.textsForMessage();
}

// The drawer of an open guide: its user, guide and share groups.
TEST(DrawerJourney, TheDrawerOfAnOpenGuideShowsItsGroupsWithTheShareGroup) {
  ComposedApplication app;
  openHarbourDrawer(app);
  for (const char* row : {"ME", "Sign In", "GUIDE", "Guide Home", "Change Guide", "Check for Updates", "SHARE",
                          "Share Guide"}) {
    EXPECT_TRUE(app.shows(row)) << row << " not among" << app.textsForMessage();
  }
}

// A row of the drawer goes through the router: "Change Guide" closes the guide onto the installed guides.
TEST(DrawerJourney, TheChangeGuideRowGoesBackToTheInstalledGuides) {
  ComposedApplication app;
  openHarbourDrawer(app);
  ASSERT_TRUE(app.tap("Change Guide"));
  EXPECT_TRUE(app.waitForScreen("GuideSelectViewController")) << app.textsForMessage();
  EXPECT_FALSE(app.isShowing("MenuViewController"));
}

// The share sheet shown in the drawer's own stack, if any.
std::shared_ptr<kestroval::ContextMenuShareViewController> drawersShareSheet() {
  auto drawer = std::dynamic_pointer_cast<kestroval::ContextMenuNavController>(
      kestroval::KTAppManager::sharedManager().contextNavMenuController());
  auto top = drawer ? drawer->navController()->topViewController() : nullptr;
  return std::dynamic_pointer_cast<kestroval::ContextMenuShareViewController>(top);
}

// "Share Guide" slides the share sheet in, headed by "Share Guide" and the guide's name.
TEST(DrawerJourney, TheShareSheetOfTheGuideIsHeadedByShareGuideAndTheGuidesName) {
  ComposedApplication app;
  openHarbourDrawer(app);
  ASSERT_TRUE(app.tap("Share Guide"));
  ASSERT_TRUE(app.waitFor("Share on")) << app.textsForMessage();
  auto sheet = drawersShareSheet();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->shareTitle()->text(), "Share Guide");
  EXPECT_EQ(sheet->shareSubtitle()->text(), kHarbourName);
  EXPECT_TRUE(app.shows("Share Guide")) << app.textsForMessage();
}

}  // namespace

namespace {

const std::string kPasscodeFeature = demoguides::passcodeFeature(demoguides::kDemoPasscode);

// Taps the passcode screen's field, as a person starts typing.
bool tapPasscodeField() {
  auto screen = std::dynamic_pointer_cast<kestroval::PasscodeViewController>(
      kestroval::KTAppManager::sharedManager().passcodeViewController());
  auto field = screen ? screen->passcodeTextField() : nullptr;
  if (!field) return false;
  platform::Touches::tap(*field);
  return true;
}

// A single-guide build opens its bundled guide at launch: its home is the main stack's root.
TEST(SingleGuideJourney, ABuildWithOneGuideOpensItsHomeAtLaunch) {
  ComposedApplication app;
  app.useBuild(kHarbourId);
  app.launch();
  expectHarbourHome(app);
  EXPECT_FALSE(app.isShowing("GuideSelectViewController"));
}

// Behind a passcode: a wrong one is refused, the right one opens the guide's home.
TEST(SingleGuideJourney, ABuildBehindAPasscodeOpensTheGuideOnlyAfterTheRightPasscode) {
  ComposedApplication app;
  app.useBuild(kHarbourId, kPasscodeFeature);
  app.launch();
  ASSERT_TRUE(app.waitForScreen("PasscodeViewController")) << app.textsForMessage();
  EXPECT_FALSE(app.isShowing("MenuViewController"));
  ASSERT_TRUE(tapPasscodeField());
  ASSERT_TRUE(app.type("harbor")) << "no field to type the passcode into";
  ASSERT_TRUE(app.tap("Submit"));
  ASSERT_TRUE(app.waitFor("Incorrect Passcode")) << app.textsForMessage();
  ASSERT_TRUE(app.tap("OK")) << app.textsForMessage();
  EXPECT_TRUE(app.isShowing("PasscodeViewController"));
  ASSERT_TRUE(tapPasscodeField());
  for (int typed = 0; typed < 6; ++typed) platform::KeyInput::deleteBackward();
  ASSERT_TRUE(app.type("harbour"));
  ASSERT_TRUE(app.tap("Submit"));
  expectHarbourHome(app);
  EXPECT_FALSE(app.isShowing("PasscodeViewController"));
}

}  // namespace

namespace {

// A multi-guide build that names an agreement asks for it once, over the installed guides.
TEST(AgreementJourney, ABuildWithAnAgreementAsksForItOnceBeforeTheGuides) {
  ComposedApplication app;
  auto build = app.useBuild("", "<key>AgreementURL</key><string>agreement.html</string>");
  std::ofstream(build / "agreement.html") << "<html><body><p>Demo terms of use.</p></body></html>\n";
  app.launch();
  ASSERT_TRUE(app.waitForScreen("UserAgreementViewController")) << app.textsForMessage();
  EXPECT_TRUE(app.shows("User Agreement")) << app.textsForMessage();
  ASSERT_TRUE(app.tap("Accept")) << app.textsForMessage();
  EXPECT_TRUE(app.waitUntil([&] { return !app.isShowing("UserAgreementViewController"); }, 5)) << app.textsForMessage();
  // The introduction lay under the agreement: it is there once the agreement is accepted.
  skipIntroduction(app);
  EXPECT_TRUE(app.waitForScreen("GuideSelectViewController")) << app.textsForMessage();
}

}  // namespace
