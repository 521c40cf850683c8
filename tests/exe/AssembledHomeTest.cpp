// The guide's home in the application as the executable composes it: a guide update from its arrival to
// the refreshed home, the pull-down search and its results, taps on the icons, the attendee cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/KTAppManager.h"
#include "data/DataController.h"
#include "demo-guides/DemoBuilds.h"
#include "fake-service/FakeGuideRoutes.h"
#include "fake-service/FakeService.h"
#include "home/MenuItemButton.h"
#include "home/MenuItemOrganizer.h"
#include "home/MenuViewController.h"
#include "home/search/GuideSearchDisplayController.h"
#include "home/tablet/SplitViewController.h"
#include "library/KTUpdateManager.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/PopoverController.h"
#include "platform/kit/ScreenText.h"
#include "platform/kit/TextField.h"
#include "platform/kit/Touches.h"
#include "platform/kit/Window.h"
#include "support/KeptSnapshot.h"
#include "support/composed/ComposedApplication.h"
#include "ui/KTGestureTutorialView.h"
#include "ui/KTImageAdditions.h"
#include "ui/KTPageControl.h"
#include "ui/KTTutorialManager.h"
#include "ui/KTUIBarButtonItem.h"

namespace fs = std::filesystem;
using support::ComposedApplication;

namespace {

constexpr const char* kUpdatedGuide = "riverside-expo";
constexpr const char* kUpdatedGuideName = "Riverside Design Expo";
constexpr const char* kPlainGuide = "summit-kyoto";
constexpr const char* kPlainGuideName = "Kyoto Mobile Summit";

// The home on top of the phone's main stack.
std::shared_ptr<kestroval::MenuViewController> homeOnTop(const ComposedApplication& app) {
  auto main = app.mainStack();
  return main ? std::dynamic_pointer_cast<kestroval::MenuViewController>(main->topViewController()) : nullptr;
}

std::shared_ptr<kestroval::MenuItemButton> iconCaptioned(const kestroval::MenuViewController& home, const std::string& caption) {
  for (const auto& icon : home.menuItemOrganizer()->menuItemsArray())
    if (icon->menuItemAR() && icon->menuItemAR()->name == caption) return icon;
  return nullptr;
}

// The middle of a view's picture, in screen points.
platform::Point middleOnScreen(const platform::View& view) {
  auto frame = view.convertRectToView(view.bounds(), nullptr);
  return {frame.midX(), frame.midY()};
}

// A person who has met the pull-down hint before: it stays away.
void hintAlreadySeen() { kestroval::KTTutorialManager::sharedManager().setShouldSkipPullToSearchTutorial(true); }

// From a fresh launch with the guide installed, through the introduction to the guide's home.
void openInstalledGuide(ComposedApplication& app, const std::string& name) {
  ASSERT_TRUE(app.tap("Skip")) << app.textsForMessage();
  ASSERT_TRUE(app.tap(name)) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen(app.isTablet() ? "SplitViewController" : "MenuViewController")) << app.textsForMessage();
}

// A person who has seen the hint before launches the application with one demo guide installed and opens it.
void launchIntoInstalledGuide(ComposedApplication& app, const std::string& productIdentifier, const std::string& name) {
  ASSERT_TRUE(app.installDemoGuide(productIdentifier));
  hintAlreadySeen();
  app.launch();
  ASSERT_NO_FATAL_FAILURE(openInstalledGuide(app, name));
}

std::shared_ptr<kestroval::KTUpdateManager> openGuidesUpdater() {
  return std::dynamic_pointer_cast<kestroval::KTUpdateManager>(kestroval::DataController::sharedDataController().getUpdateManager());
}

// Pulls the home's grid down far enough to open its search.
void pullDownToSearch(ComposedApplication& app) {
  platform::Touches::drag(*app.window(), {160, 250}, {160, 380}, 0.3, 10);
  app.settle();
}

bool samePixels(const platform::Image& a, const platform::Image& b) {
  return a.pixelWidth() == b.pixelWidth() && a.pixelHeight() == b.pixelHeight() && a.pixels() == b.pixels();
}

bool isLight(const platform::Color& color) { return color.red() > 0.9 && color.green() > 0.9 && color.blue() > 0.9; }

// ---- a guide update, from its arrival to the refreshed home

// The demo's Riverside Design Expo has a newer version waiting on the service: opened, it updates at
// once. The "Applying update..." box comes and goes, and the home made afresh shows the guide as before:
// its dates in the guide's own zone, its icon and its sponsors' banner; and it takes taps again.
TEST(AssembledUpdate, AnUpdateArrivingAsTheGuideOpensEndsOnTheRefreshedHome) {
  ComposedApplication app;
  ASSERT_NO_FATAL_FAILURE(launchIntoInstalledGuide(app, kUpdatedGuide, kUpdatedGuideName));
  auto before = homeOnTop(app);
  ASSERT_TRUE(before);
  EXPECT_EQ(before->headerSubtitleLabel()->text(), "Lisbon, PT\nJun 03, 2026 - Jun 06, 2026");

  ASSERT_TRUE(app.waitFor("Update complete")) << app.textsForMessage();
  ASSERT_TRUE(app.waitFor("Applying update...")) << app.textsForMessage();
  ASSERT_TRUE(app.waitUntil([&] { return homeOnTop(app) != before; })) << app.textsForMessage();
  ASSERT_TRUE(app.waitUntil([&] { return !app.shows("Applying update..."); }, 10)) << app.textsForMessage();
  EXPECT_FALSE(kestroval::KTAppManager::sharedManager().hud());

  auto home = homeOnTop(app);
  ASSERT_TRUE(home);
  EXPECT_TRUE(app.isShowing("MenuViewController")) << app.textsForMessage();
  EXPECT_EQ(home->headerSubtitleLabel()->text(), "Lisbon, PT\nJun 03, 2026 - Jun 06, 2026");
  auto logo = kestroval::imageWithContentsOfResolutionIndependentFile(platform::Sandbox::documents() / kUpdatedGuide / "logo.png");
  ASSERT_TRUE(logo);
  auto icon = home->conventionImageView()->image();
  ASSERT_TRUE(icon);
  EXPECT_TRUE(samePixels(*icon, *logo)) << "the guide's icon is not its logo";
  EXPECT_FALSE(home->sponsorshipContainer()->isHidden());
  EXPECT_TRUE(home->currentSponsor());
  EXPECT_TRUE(home->sponsorshipButton()->backgroundImageForState(platform::ControlState::Normal));
  // The guide stays open, and its updater keeps checking.
  auto updater = openGuidesUpdater();
  ASSERT_TRUE(updater);
  EXPECT_TRUE(updater->updateTimer());

  if (auto screen = app.capture()) support::keepSnapshot(*screen, "assembled-updated-home.png");
  auto more = iconCaptioned(*home, "More");
  ASSERT_TRUE(more);
  ASSERT_TRUE(app.tapPoint(middleOnScreen(*more).x, middleOnScreen(*more).y));
  EXPECT_TRUE(app.waitFor("News")) << app.textsForMessage();
}

// The pull-down hint greets a first visit. An update that arrives while it shows covers nothing with its
// box, and is applied all the same; once the hint is closed, the updater may show its box again.
TEST(AssembledUpdate, ThePullDownHintHoldsTheUpdateBoxBack) {
  ComposedApplication app;
  ASSERT_TRUE(app.installDemoGuide(kUpdatedGuide));
  // The service has nothing newer when the guide opens; the new version comes with the next check.
  fakeservice::setGuideVersionReply(app.service(), kUpdatedGuide, {{"guideVersion", 1}});
  app.launch();
  ASSERT_NO_FATAL_FAILURE(openInstalledGuide(app, kUpdatedGuideName));
  auto before = homeOnTop(app);
  ASSERT_TRUE(app.waitFor("Pull down to search this guide")) << app.textsForMessage();
  auto updater = openGuidesUpdater();
  ASSERT_TRUE(updater);
  ASSERT_TRUE(app.waitUntil([&] { return !updater->shouldShowUpdateHud(); }, 5));

  fakeservice::setGuideVersionReply(app.service(), kUpdatedGuide, platform::Value::object());
  app.passTime(kestroval::KTUpdateManager::kUpdateCheckInterval);
  bool boxSeen = false;
  ASSERT_TRUE(app.waitUntil([&] {
    boxSeen = boxSeen || app.shows("Applying update...");
    return homeOnTop(app) != before;
  })) << app.textsForMessage();
  app.passTime(2);
  EXPECT_FALSE(boxSeen || app.shows("Applying update..."));
  EXPECT_FALSE(kestroval::KTAppManager::sharedManager().hud());
  EXPECT_EQ(homeOnTop(app)->headerSubtitleLabel()->text(), "Lisbon, PT\nJun 03, 2026 - Jun 06, 2026");

  ASSERT_TRUE(app.shows("Pull down to search this guide")) << app.textsForMessage();
  ASSERT_TRUE(app.tapPoint(300, 20));
  EXPECT_FALSE(app.shows("Pull down to search this guide")) << app.textsForMessage();
  EXPECT_TRUE(updater->shouldShowUpdateHud());
}

// The Riverside guide updated as it opens, on a first visit: over the refreshed home the hint's finger
// goes down the screen and fades, again and again; nothing ring-like stands still between the icons.
TEST(AssembledUpdate, TheHintsFingerMovesOverTheHomeAnUpdateRefreshed) {
  ComposedApplication app;
  ASSERT_TRUE(app.installDemoGuide(kUpdatedGuide));
  app.launch();
  ASSERT_NO_FATAL_FAILURE(openInstalledGuide(app, kUpdatedGuideName));
  auto before = homeOnTop(app);
  ASSERT_TRUE(app.waitFor("Update complete")) << app.textsForMessage();
  ASSERT_TRUE(app.waitUntil([&] { return homeOnTop(app) != before; })) << app.textsForMessage();
  ASSERT_TRUE(app.waitFor("Pull down to search this guide")) << app.textsForMessage();
  app.passTime(1);
  auto home = homeOnTop(app);
  ASSERT_TRUE(home && home->searchTutorialView());
  auto finger = home->searchTutorialView()->touchView();
  ASSERT_TRUE(finger && finger->window());
  // Over one cycle, seen every tenth of a second: where it stands and how much of it shows.
  double top = 1e9, bottom = -1e9, faintest = 1, strongest = 0;
  for (int step = 0; step < 12; ++step) {
    app.passTime(0.1);
    top = std::min(top, finger->center().y);
    bottom = std::max(bottom, finger->center().y);
    faintest = std::min(faintest, finger->alpha());
    strongest = std::max(strongest, finger->alpha());
  }
  EXPECT_GT(bottom - top, 150) << "the finger goes down the screen";
  EXPECT_LT(faintest, 0.3) << "and fades out between its strokes";
  EXPECT_GT(strongest, 0.9);
  if (auto screen = app.capture()) support::keepSnapshot(*screen, "assembled-updated-home-hint.png");
}

// The hint comes a moment after the home shows and lies over the whole window: a screen put in front in
// that moment keeps it away.
TEST(AssembledHome, TheSearchHintStaysAwayWhenAScreenCameInFrontBeforeItWasDue) {
  ComposedApplication app;
  ASSERT_TRUE(app.installDemoGuide(kPlainGuide));
  app.launch();
  ASSERT_TRUE(app.tap("Skip")) << app.textsForMessage();
  ASSERT_TRUE(app.tap(kPlainGuideName)) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen("MenuViewController")) << app.textsForMessage();
  ASSERT_FALSE(app.shows("Pull down to search this guide"));
  app.mainStack()->pushViewControllerAnimated(std::make_shared<platform::ViewController>(), false);
  app.passTime(2);
  EXPECT_FALSE(app.shows("Pull down to search this guide")) << app.textsForMessage();
  // Back on the home, the hint is offered as before.
  app.mainStack()->popViewControllerAnimated(false);
  app.passTime(2);
  EXPECT_TRUE(app.shows("Pull down to search this guide")) << app.textsForMessage();
}

// ---- the attendee cache

// A guide that came without guidecache.db gets the application's empty one when its home shows.
TEST(AssembledHome, AGuideWithoutItsAttendeeCacheGetsOneWhenItsHomeShows) {
  ComposedApplication app;
  ASSERT_TRUE(app.installDemoGuide(kPlainGuide));
  auto cache = platform::Sandbox::documents() / kPlainGuide / "guidecache.db";
  fs::remove(cache);
  hintAlreadySeen();
  app.launch();
  ASSERT_NO_FATAL_FAILURE(openInstalledGuide(app, kPlainGuideName));
  EXPECT_TRUE(fs::is_regular_file(cache));
  EXPECT_GT(fs::file_size(cache), 0u);
}

// ---- taps on the icons

// A person taps the words under an icon as often as its picture: both open the item.
TEST(AssembledHome, AnIconsCaptionTakesTheTapLikeItsPicture) {
  ComposedApplication app;
  ASSERT_NO_FATAL_FAILURE(launchIntoInstalledGuide(app, kPlainGuide, kPlainGuideName));
  auto home = homeOnTop(app);
  ASSERT_TRUE(home);
  auto caption = iconCaptioned(*home, "More")->captionLabel();
  auto middle = middleOnScreen(*caption);
  ASSERT_FALSE(iconCaptioned(*home, "More")->convertRectToView(iconCaptioned(*home, "More")->bounds(), nullptr).containsPoint(middle))
      << "the caption lies below the picture";
  ASSERT_TRUE(app.tapPoint(middle.x, middle.y));
  EXPECT_TRUE(app.waitFor("News")) << app.textsForMessage();
}

// "Download Guides" tapped while the catalog that a guide was just picked in is still sliding away opens
// the catalog again as soon as the old one has gone: the tap is not lost.
TEST(AssembledHome, DownloadGuidesRightAfterPickingAGuideOpensTheCatalogAgain) {
  ComposedApplication app;
  app.launch();
  ASSERT_TRUE(app.tap("Skip"));
  ASSERT_TRUE(app.tap("Download Guides"));
  ASSERT_TRUE(app.waitForScreen("StoreListingViewController"));
  ASSERT_TRUE(app.tap("Conferences")) << app.textsForMessage();
  ASSERT_TRUE(app.waitFor(kPlainGuideName)) << app.textsForMessage();
  auto pick = platform::ScreenText::find(kPlainGuideName);
  ASSERT_TRUE(pick);
  // Picked, and at once (no time passing) the footer's button, where the list shows again.
  platform::Touches::tap(*pick->window, {pick->visibleFrame.midX(), pick->visibleFrame.midY()});
  platform::RunLoop::main().runUntilIdle();
  auto list = app.mainStack()->topViewController();
  ASSERT_TRUE(list && list->presentedViewController() && list->presentedViewController()->isBeingDismissed());
  platform::Touches::tap(*app.window(), {80, 541});
  ASSERT_TRUE(app.waitForNetwork());
  app.settle();
  EXPECT_TRUE(app.isShowing("StoreListingViewController")) << app.textsForMessage();
  ASSERT_TRUE(list->presentedViewController());
  EXPECT_FALSE(list->presentedViewController()->isBeingDismissed());
}

// ---- the passcode

// The passcode is typed into a masked field: the screen shows one bullet a character, never the text.
TEST(AssembledPasscode, ThePasscodeShowsAsBulletsWhileTyped) {
  ComposedApplication app;
  app.useBuild("harbourfest", demoguides::passcodeFeature(demoguides::kDemoPasscode));
  app.launch();
  ASSERT_TRUE(app.waitFor("Passcode")) << app.textsForMessage();
  std::optional<platform::VisibleText> field;
  for (const auto& shown : platform::ScreenText::visibleTexts())
    if (std::dynamic_pointer_cast<platform::TextField>(shown.view)) field = shown;
  ASSERT_TRUE(field) << app.textsForMessage();
  ASSERT_TRUE(app.tapPoint(field->visibleFrame.midX(), field->visibleFrame.midY()));
  ASSERT_TRUE(app.type("harb"));
  if (auto screen = app.capture()) support::keepSnapshot(*screen, "assembled-passcode.png");
  EXPECT_FALSE(app.shows("harb")) << app.textsForMessage();
  EXPECT_TRUE(app.shows("\u2022\u2022\u2022\u2022")) << app.textsForMessage();
  for (const auto& text : app.texts()) EXPECT_EQ(text.find("harb"), std::string::npos) << text;
}

// ---- the pull-down search

// After the search is cancelled, the icons take taps again without the guide being opened anew.
TEST(AssembledSearch, AfterCancellingThePullDownSearchTheIconsTakeTapsAgain) {
  ComposedApplication app;
  ASSERT_NO_FATAL_FAILURE(launchIntoInstalledGuide(app, kPlainGuide, kPlainGuideName));
  auto home = homeOnTop(app);
  ASSERT_TRUE(home);
  pullDownToSearch(app);
  ASSERT_TRUE(home->searchIsVisible()) << app.textsForMessage();
  ASSERT_TRUE(app.tap("Cancel")) << app.textsForMessage();
  ASSERT_FALSE(home->searchIsVisible());

  auto more = iconCaptioned(*home, "More");
  auto middle = middleOnScreen(*more);
  ASSERT_TRUE(app.tapPoint(middle.x, middle.y));
  EXPECT_TRUE(app.waitFor("News")) << app.textsForMessage();
}

// With the search bar pulled down the grid sits lower by the bar's height: the page dots are not seen
// over the last row's captions (the showcase guide's "More"), and come back when the search closes.
TEST(AssembledSearch, ThePageDotsLeaveTheCaptionsWhileTheBarIsDown) {
  ComposedApplication app;
  ASSERT_NO_FATAL_FAILURE(launchIntoInstalledGuide(app, kPlainGuide, kPlainGuideName));
  auto home = homeOnTop(app);
  ASSERT_TRUE(home);
  auto dots = home->pageControl();
  ASSERT_TRUE(dots);
  ASSERT_FALSE(dots->isHidden()) << "the guide's home has two pages";
  pullDownToSearch(app);
  ASSERT_TRUE(home->searchIsVisible()) << app.textsForMessage();
  app.passTime(1);
  auto more = iconCaptioned(*home, "More");
  ASSERT_TRUE(more && more->captionLabel());
  auto caption = more->captionLabel()->convertRectToView(more->captionLabel()->bounds(), nullptr);
  auto dotsFrame = dots->convertRectToView(dots->bounds(), nullptr);
  const bool dotsSeen = !dots->isHidden() && dots->alpha() > 0.01;
  EXPECT_FALSE(dotsSeen && caption.intersects(dotsFrame))
      << "dots at y " << dotsFrame.minY() << " to " << dotsFrame.maxY() << ", caption at y " << caption.minY() << " to " << caption.maxY();
  if (auto screen = app.capture()) support::keepSnapshot(*screen, "assembled-search-bar-down.png");
  ASSERT_TRUE(app.tap("Cancel")) << app.textsForMessage();
  app.passTime(1);
  EXPECT_FALSE(home->searchIsVisible());
  EXPECT_GT(dots->alpha(), 0.99);
}

// The results lie on a plain white ground: nothing of the home (title, icons, captions) shows through.
TEST(AssembledSearch, TheResultsHideTheHomeBehindThem) {
  ComposedApplication app;
  ASSERT_NO_FATAL_FAILURE(launchIntoInstalledGuide(app, kPlainGuide, kPlainGuideName));
  pullDownToSearch(app);
  ASSERT_TRUE(app.type("Keynote"));
  ASSERT_TRUE(app.waitFor("Opening Keynote")) << app.textsForMessage();
  app.settle();
  for (const char* behind : {"Exhibitors", "Photos", kPlainGuideName}) EXPECT_FALSE(app.shows(behind)) << behind;
  auto screen = app.capture();
  ASSERT_TRUE(screen);
  support::keepSnapshot(*screen, "assembled-search-results.png");
  // Where the grid's last icons lie under the panel: beside the rows' texts, above the bottom edge where
  // a toast may come up.
  for (double y : {420.0, 480.0, 520.0}) {
    auto seen = screen->colorAtPixel(static_cast<int>(270 * screen->scale()), static_cast<int>(y * screen->scale()));
    EXPECT_TRUE(isLight(seen)) << "at y " << y;
  }
}

// A tapped event hit opens the event's page.
TEST(AssembledSearch, AnEventHitOpensItsPageOnThePhone) {
  ComposedApplication app;
  ASSERT_NO_FATAL_FAILURE(launchIntoInstalledGuide(app, kPlainGuide, kPlainGuideName));
  homeOnTop(app);
  pullDownToSearch(app);
  ASSERT_TRUE(app.type("Keynote"));
  ASSERT_TRUE(app.tap("Opening Keynote")) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen("EventViewController")) << app.textsForMessage();
  EXPECT_EQ(app.mainStack()->topViewController()->title(), "Opening Keynote");
}

TEST(AssembledSearch, AnEventHitOpensItsPageOnTheTablet) {
  ComposedApplication app(ComposedApplication::Device::Tablet);
  ASSERT_TRUE(app.installDemoGuide(kPlainGuide));
  app.launch();
  ASSERT_TRUE(app.waitForScreen("GuideSelectViewController_iPad")) << app.textsForMessage();
  ASSERT_TRUE(app.tap(kPlainGuideName)) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen("SplitViewController")) << app.textsForMessage();
  auto split = std::dynamic_pointer_cast<kestroval::SplitViewController>(app.mainStack()->topViewController());
  ASSERT_TRUE(split);
  auto button = middleOnScreen(*split->searchButton());
  ASSERT_TRUE(app.tapPoint(button.x, button.y));
  ASSERT_TRUE(split->popOverController() && split->popOverController()->isPopoverVisible()) << app.textsForMessage();
  ASSERT_TRUE(app.type("Keynote"));
  ASSERT_TRUE(app.tap("Opening Keynote")) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen("EventViewController")) << app.textsForMessage();
  if (auto screen = app.capture()) support::keepSnapshot(*screen, "assembled-tablet-event-hit.png");
}

}  // namespace
