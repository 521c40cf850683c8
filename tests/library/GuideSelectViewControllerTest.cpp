#include "library/GuideSelectViewController.h"

#include <gtest/gtest.h>

#include "ui/KTThemeManager.h"

#include <atomic>
#include <filesystem>
#include <stdexcept>

#include "app/AppShellWiring.h"
#include "app/KTAppManager.h"
#include "app/screens/KTNavigationController.h"
#include "data/DataController.h"
#include "data/GuideDataManager.h"
#include "data/GuideSummary.h"
#include "demo-guides/DemoGuides.h"
#include "library/CatalogInstaller.h"
#include "library/GuideBundleInstaller.h"
#include "library/GuideOpeningSeams.h"
#include "library/GuideSelectRegistration.h"
#include "library/GuideTableCell.h"
#include "library/StoreHost.h"
#include "library/StoreNavigationController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/ViewController.h"
#include "support/InstalledGuide.h"
#include "support/KeptSnapshot.h"
#include "support/MainStackRoot.h"
#include "support/ScreenFixture.h"

namespace fs = std::filesystem;
using kestroval::DataController;
using kestroval::GuideDataManager;
using kestroval::GuideOpeningSeams;
using kestroval::GuideSelectViewController;
using kestroval::GuideTableCell;

namespace {

// Counts calls in place of a real update timer, so a test can tell that an opening started it and
// that coming back stopped it.
class CountingTimer : public kestroval::GuideTimerService {
 public:
  void startTimer() override { ++starts; }
  void stopTimer() override { ++stops; }
  int starts = 0;
  int stops = 0;
};

// An empty screen with a type of its own, so that homePushed can recognise it on top of the stack
// by a cast.
class StandInHome : public platform::ViewController {};

class GuideSelectTest : public support::ScreenFixture {
 protected:
  void SetUp() override {
    auto& seams = GuideOpeningSeams::shared();
    // Called when the road to the home screen is complete. The flag must be true, since each
    // opening in these tests starts from the guide list.
    seams.makeMenuViewController = [](bool fromGuideSelect) {
      EXPECT_TRUE(fromGuideSelect);
      return std::make_shared<StandInHome>();
    };
    // Records the guide whose files have to be fetched again instead of starting the work. The
    // identifier is optional, and a missing one is noted as an empty string.
    seams.reconstructGuideWithStoreNavigationController = [this](const auto& guide, const auto&) {
      rebuilt.push_back(guide->productIdentifier.value_or(""));
    };
    // Hands out the same counter on every call, so starts and stops add up in one place however
    // often a manager is asked for.
    kestroval::NeighbourServices::shared().makeUpdateManager = [this](const std::string&) { return updater; };
  }

  // A guide as a download leaves it: database, summary and manifest.
  void install(const std::string& productId, int guideId, const std::string& name) {
    auto builder = support::installedGuide(productId, guideId, name);
    builder.write();
    builder.writeManifest({"guide.db", "summary.xml"});
  }

  std::shared_ptr<GuideSelectViewController> show() {
    // The guides are read from disk before the screen is made, so install must be called before
    // show for a guide to be in the first list. Each call builds a new screen and stack, which
    // some tests use to stand for a later launch.
    DataController::sharedDataController().loadMyGuides();
    screen = GuideSelectViewController::create();
    nav = support::showAsMainStackRoot(window, screen);
    return screen;
  }

  // Gives an empty string when no alert is up, so a table of cases can state "no alert" as a plain
  // value.
  std::string visibleAlertTitle() const {
    auto alert = platform::AlertView::visibleAlertView();
    return alert ? alert->title() : "";
  }

  // Calls the table's delegate method directly, without a touch, in section 0.
  void tapRow(int row) { screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), {0, row}); }

  // Lets the worker load finish, the overlay fade and the flip end.
  void finishOpening() {
    // An overlay that is already gone counts as finished, so this also returns when the load ended
    // before the call. The further run of the loop is for the animations, which go on after the
    // work itself is done.
    platform::RunLoop::main().runUntil([&] { return !screen->progressOverlay() || !screen->progressOverlay()->isExecuting(); }, 10);
    platform::RunLoop::main().runFor(2);
  }

  bool homePushed() const { return std::dynamic_pointer_cast<StandInHome>(nav->topViewController()) != nullptr; }

  std::shared_ptr<GuideSelectViewController> screen;
  std::shared_ptr<platform::NavigationController> nav;
  std::shared_ptr<CountingTimer> updater = std::make_shared<CountingTimer>();
  std::vector<std::string> rebuilt;
};

TEST_F(GuideSelectTest, OpeningLoadsOnAWorkerThenFlipsToTheHomeAndStartsTheUpdater) {
  install("expo", 7, "Expo");
  show();
  // "GuideLoaded" is posted on the worker; the context menu, which is made of views, fills on the main thread.
  std::atomic<bool> postedOnMain{true};
  // Both flags start at the value the test rejects, so a notification or a menu load that never
  // happens fails as surely as one on the wrong thread. They are atomic because the observer
  // writes on the worker while the test reads on the main thread.
  std::atomic<bool> menuOnMain{false};
  auto loaded = platform::NotificationCenter::defaultCenter().addObserver(
      kestroval::kGuideLoadedNotification, nullptr,
      [&](const platform::Notification&) { postedOnMain = platform::RunLoop::isMainThread(); });
  kestroval::NeighbourServices::shared().loadMenu = [&] { menuOnMain = platform::RunLoop::isMainThread(); };
  tapRow(0);
  ASSERT_TRUE(screen->progressOverlay());
  EXPECT_EQ(screen->progressOverlay()->labelText(), "Loading...");
  finishOpening();
  EXPECT_FALSE(screen->progressOverlay());
  ASSERT_TRUE(GuideDataManager::sharedGuideDataManager().guideIsLoaded());
  EXPECT_TRUE(homePushed());
  bool flipped = false;
  // The animations are searched for a transition that lasts 0.7 and has the flip bit among its
  // options. Others may have been recorded on the way and are passed over.
  for (const auto& record : platform::View::recordedAnimations()) {
    if (record.kind == platform::AnimationRecord::Kind::Transition && record.duration == 0.7 &&
        (record.options & platform::AnimationOptions::TransitionFlipFromRight) != 0) {
      flipped = true;
    }
  }
  EXPECT_TRUE(flipped);
  EXPECT_EQ(updater->starts, 1);
  EXPECT_FALSE(postedOnMain);
  EXPECT_TRUE(menuOnMain);

  // Coming back closes the guide and stops the updater.
  nav->popToRootViewControllerAnimated(false);
  // The pop is not animated, but the work it queues on the main loop must run before the guide
  // counts as closed.
  platform::RunLoop::main().runUntilIdle();
  EXPECT_FALSE(GuideDataManager::sharedGuideDataManager().guideIsLoaded());
  // At least one stop is asked for, since stopping twice does no harm to the rule being tested.
  EXPECT_GE(updater->stops, 1);
}

// Each gate stops the road before the next one runs.
TEST_F(GuideSelectTest, TheGatesStopTheOpeningInOrder) {
  struct Case {
    const char* name;
    bool downloading;
    int minAppVersion;
    bool dropDatabase;
    std::string alert;
    bool rebuilds;
  };
  // The cases pile up obstacles to prove the order. The first guide is downloading, too new and
  // without its database, yet shows no alert and asks for no rebuild, so the download gate acted
  // alone. The second drops the download and meets the version alert, still without a rebuild. The
  // third has only the missing database left and is rebuilt.
  const Case cases[] = {
      {"downloading", true, 999999, true, "", false},
      {"too new for the application", false, 999999, true, "Update needed", false},
      {"files missing", false, 0, true, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rebuilt.clear();
    install("expo", 7, "Expo");
    // Removed after the install and before show, so the list is loaded from a folder that already
    // lacks its database.
    if (c.dropDatabase) fs::remove(platform::Sandbox::documents() / "expo" / "guide.db");
    show();
    auto guide = DataController::sharedDataController().myGuides().at(0);
    // Set on the loaded summary after show, because loading the guides again would read it from
    // disk.
    guide->minAppVersion = c.minAppVersion;
    guide->setDownloading(c.downloading);
    tapRow(0);
    EXPECT_FALSE(screen->progressOverlay());
    EXPECT_EQ(visibleAlertTitle(), c.alert);
    EXPECT_EQ(rebuilt.size(), c.rebuilds ? 1u : 0u);
    EXPECT_FALSE(homePushed());
    // Dismisses the alert and gives it time to go, or its title would be read again in the next
    // case.
    if (auto alert = platform::AlertView::visibleAlertView()) alert->pressButtonAtIndex(0);
    platform::RunLoop::main().runFor(1);
    guide->setDownloading(false);
  }
}

TEST_F(GuideSelectTest, ALoadThatThrowsIsReportedAndPushesNoHome) {
  install("expo", 7, "Expo");
  show();
  // The notification is posted on the worker as part of the load, so throwing from an observer
  // makes the load itself fail there. The error has to be carried back to the main thread and
  // shown as an alert.
  auto thrower = platform::NotificationCenter::defaultCenter().addObserver(
      kestroval::kGuideLoadedNotification, nullptr,
      [](const platform::Notification&) { throw std::runtime_error("damaged guide"); });
  tapRow(0);
  finishOpening();
  EXPECT_EQ(visibleAlertTitle(), "Guide could not be opened");
  EXPECT_FALSE(homePushed());
  EXPECT_FALSE(GuideDataManager::sharedGuideDataManager().guideIsLoaded());
  // The updater belongs to an open guide, so a failed load must not leave it running.
  EXPECT_EQ(updater->starts, 0);
}

TEST_F(GuideSelectTest, DeletingAsksFirstAndYesRemovesTheGuide) {
  install("alpha", 1, "Alpha");
  install("beta", 2, "Beta");
  show();
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  // A stored setting that bears the guide's identifier. Deleting the guide must clear it too, or a
  // later install under the same identifier would find the old value.
  defaults.setObjectForKey("x", "alpha_menu");
  screen->deleteWithConfirmation(0);
  ASSERT_EQ(visibleAlertTitle(), "Delete guide?");
  // "No" must leave both the row and the folder, so the two are checked before the question is
  // asked again.
  platform::AlertView::visibleAlertView()->pressButtonWithTitle("No");
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 2);
  EXPECT_TRUE(fs::exists(platform::Sandbox::documents() / "alpha"));

  screen->deleteWithConfirmation(0);
  platform::AlertView::visibleAlertView()->pressButtonWithTitle("Yes");
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 1);
  EXPECT_FALSE(fs::exists(platform::Sandbox::documents() / "alpha"));
  EXPECT_TRUE(defaults.objectForKey("alpha_menu").is_null());
  // Beta moves up from row 1 to row 0, and its cell's tag has to follow, or it would still carry
  // the number of its old row.
  EXPECT_EQ(DataController::sharedDataController().myGuides().at(0)->productIdentifier, "beta");
  auto cell = std::dynamic_pointer_cast<GuideTableCell>(screen->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->tagIdentifier(), 0u);
  // Once two guides were installed the header stays hidden.
  EXPECT_TRUE(screen->headerContainerView()->isHidden());
  EXPECT_TRUE(defaults.boolForKey(GuideSelectViewController::kHasHiddenMyGuidesViewKey));
}

TEST_F(GuideSelectTest, InvalidBundleTypeOneKeepsTheGuideAndTypeTwoDeletesIt) {
  install("expo", 7, "Expo");
  show();
  // Posts what a finished install reports about a bad bundle. The guide is named by its
  // identifier, and the type tells whether it can stay.
  auto post = [](int type) {
    platform::NotificationCenter::defaultCenter().post(kestroval::kGuideSummaryInvalidGuideBundleNotification, nullptr,
                                                       {{"guideProductID", "expo"}, {"invalidType", type}});
  };
  post(1);
  EXPECT_EQ(visibleAlertTitle(), "Guide incomplete");
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 1);
  // The first alert is closed so that the next title read belongs to the second notification.
  platform::AlertView::visibleAlertView()->pressButtonAtIndex(0);
  post(2);
  EXPECT_EQ(visibleAlertTitle(), "Guide could not be installed");
  // This was the only guide, so its deletion also has to bring up the view for an empty list.
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
  EXPECT_FALSE(fs::exists(platform::Sandbox::documents() / "expo"));
  EXPECT_FALSE(screen->noGuidesView()->isHidden());
}

TEST_F(GuideSelectTest, ADownloadingRowShowsItsProgress) {
  install("expo", 7, "Expo");
  show();
  // Made from a dictionary, with no folder on disk, as a guide is when its download has only
  // begun.
  auto downloading = kestroval::GuideSummary::initWithDictionary({{"productIdentifier", "new"}, {"name", "New"}});
  downloading->setDownloading(true);
  ASSERT_TRUE(DataController::sharedDataController().attemptToAddGuideFromStore(downloading));
  platform::RunLoop::main().runUntilIdle();
  auto cell = std::dynamic_pointer_cast<GuideTableCell>(screen->tableView()->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(cell);
  // The cell registers itself with the summary to hear of progress. The cast takes the cell's
  // address as a delegate, which can differ from the address of the cell as a whole, so that the
  // two pointers compare correctly.
  EXPECT_EQ(downloading->delegate.lock().get(), static_cast<kestroval::GuideDownloadingDelegate*>(cell.get()));
  EXPECT_FALSE(cell->progressBarView()->isHidden());
  EXPECT_TRUE(cell->dateButton()->isHidden());
  EXPECT_TRUE(cell->deleteButton()->isHidden());
  // A row in the middle of a download offers no deletion, neither by its button nor by editing the
  // table.
  EXPECT_FALSE(screen->tableViewCanEditRowAtIndexPath(*screen->tableView(), {0, 1}));
  const auto track = cell->progressTrackView()->frame();
  // At progress 0 the bar is still 10 wide, so that something is seen. At 1 it fills the track but
  // for one point on each side, hence the width less 2 and the origin moved by 1.
  cell->guideSummaryDownloadProgressDidUpdate(*downloading, 0);
  EXPECT_EQ(cell->progressBarView()->frame().size.width, 10);
  cell->guideSummaryDownloadProgressDidUpdate(*downloading, 1);
  EXPECT_EQ(cell->progressBarView()->frame().size.width, track.size.width - 2);
  EXPECT_EQ(cell->progressBarView()->frame().origin.x, track.origin.x + 1);
  // The download gate holds for a real row as well: the tap brings up no loading overlay.
  tapRow(1);
  EXPECT_FALSE(screen->progressOverlay());
}

// A row shown while its guide downloads has no cover; when the download has ended, the next reload shows
// the cover with the row at once, not a moment later.
TEST_F(GuideSelectTest, TheCoverComesWithTheRowWhenItsDownloadEnds) {
  install("expo", 7, "Expo");
  show();
  platform::RunLoop::main().runUntilIdle();
  auto downloading = kestroval::GuideSummary::initWithDictionary({{"productIdentifier", "fresh"}, {"name", "Fresh"}});
  downloading->setDownloading(true);
  ASSERT_TRUE(DataController::sharedDataController().attemptToAddGuideFromStore(downloading));
  platform::RunLoop::main().runUntilIdle();
  // Looks the row up by its label on every call, because a reload may change its place and hand
  // out another cell. A null pointer means that no such row is shown.
  auto row = [&] {
    for (int r = 0; r < screen->tableView()->numberOfRowsInSection(0); ++r) {
      auto cell = std::dynamic_pointer_cast<GuideTableCell>(screen->tableView()->cellForRowAtIndexPath({0, r}));
      if (cell && cell->accessibilityLabel() == "Fresh") return cell;
    }
    return std::shared_ptr<GuideTableCell>();
  };
  ASSERT_TRUE(row());
  EXPECT_FALSE(row()->coverImageView()->image());
  // The bundle arrives with its cover, and the download ends.
  install("fresh", 8, "Fresh");
  auto cover = platform::GraphicsContext::createBitmap(platform::Size{64, 30}, 1.0, true)->makeImage();
  // The cover is on disk before the download flag is cleared, so the reload that follows can find
  // it.
  ASSERT_TRUE(cover->writePNG(platform::Sandbox::documents() / "fresh" / "expo-main.png"));
  downloading->setDownloading(false);
  platform::NotificationCenter::defaultCenter().post(kestroval::kGuidesDidChangeNotification);
  // Only layout runs here and the run loop is not pumped, so a cover delivered later through the
  // main loop would come too late for the check below.
  window->layoutIfNeeded();
  ASSERT_TRUE(row());
  EXPECT_TRUE(row()->coverImageView()->image()) << "shown with the reloaded row";
}

// One revealed delete action at a time; tapping its row closes it instead of opening the guide.
TEST_F(GuideSelectTest, OneRevealedDeleteActionAtATime) {
  install("alpha", 1, "Alpha");
  install("beta", 2, "Beta");
  show();
  auto row = [&](int r) { return std::dynamic_pointer_cast<GuideTableCell>(screen->tableView()->cellForRowAtIndexPath({0, r})); };
  ASSERT_TRUE(row(0) && row(1));
  // Opens the action in the cell without animation, then tells the screen as the cell would. The
  // screen keeps track of the open row from that call.
  row(0)->setMenuViewHiddenAnimatedCompletionHandler(false, false);
  screen->contextMenuCellWillShowMenu(*row(0));
  EXPECT_EQ(screen->currentGuideExpanded(), row(0));
  EXPECT_TRUE(screen->contextMenuCellShouldShowMenu(*row(0)));
  // While one row is open, only that row may show its menu.
  EXPECT_FALSE(screen->contextMenuCellShouldShowMenu(*row(1)));

  screen->contextMenuCellWillShowMenu(*row(1));
  // The first row closes with an animation, so its state is read after the loop has run for a
  // while.
  platform::RunLoop::main().runFor(1);
  EXPECT_FALSE(row(0)->isMenuShown());
  EXPECT_EQ(screen->currentGuideExpanded(), row(1));

  // The tap is spent on closing the action, so no overlay appears and no home is pushed. A second
  // tap would be needed to open the guide.
  tapRow(1);
  platform::RunLoop::main().runFor(1);
  EXPECT_FALSE(screen->progressOverlay());
  EXPECT_FALSE(screen->currentGuideExpanded());
  EXPECT_FALSE(homePushed());
}

TEST_F(GuideSelectTest, TheHeaderShowsUntilTwoGuidesWereInstalled) {
  // Shown with nothing installed: both the empty-list view and the header are up. One guide hides
  // the former, and the second guide hides the header as well.
  show();
  EXPECT_FALSE(screen->noGuidesView()->isHidden());
  EXPECT_FALSE(screen->headerContainerView()->isHidden());
  install("alpha", 1, "Alpha");
  DataController::sharedDataController().loadMyGuides();
  EXPECT_TRUE(screen->noGuidesView()->isHidden());
  EXPECT_FALSE(screen->headerContainerView()->isHidden());
  install("beta", 2, "Beta");
  DataController::sharedDataController().loadMyGuides();
  EXPECT_TRUE(screen->headerContainerView()->isHidden());
  // With the header gone, the table moves up to take its place.
  EXPECT_EQ(screen->tableView()->frame().origin.y, 0);

  // A later launch with one guide left keeps it hidden.
  DataController::sharedDataController().destroyGuideAtIndex(0);
  // A new screen has no memory of the old one, so the header can stay hidden only through what was
  // stored when the second guide arrived.
  show();
  EXPECT_TRUE(screen->headerContainerView()->isHidden());
}

// The no-guides button sits on a light plate: its title takes the theme's floating-button colours
// (the platform's default white title vanished on it).
TEST_F(GuideSelectTest, TheFirstGuideButtonTitleTakesTheFloatingButtonColours) {
  show();
  auto theme = kestroval::KTThemeManager::sharedManager().currentTheme();
  // Two missing colours would compare equal, so the theme must have one before the comparison
  // means anything.
  ASSERT_TRUE(theme->floating_button_text());
  auto button = screen->getFirstGuide();
  EXPECT_EQ(button->titleColorForState(platform::ControlState::Normal), theme->floating_button_text());
  EXPECT_EQ(button->titleColorForState(platform::ControlState::Highlighted), theme->floating_button_text_selected());
}

TEST_F(GuideSelectTest, IsTheFirstScreenOfAMultiGuideBuild) {
  // Registration has to come before the main navigation controller is made, since that is when the
  // first screen is chosen.
  kestroval::registerGuideSelectScreen();
  auto main = kestroval::makeMainNavigationController();
  // Stops here on an empty stack, because front() on an empty vector is undefined.
  ASSERT_FALSE(main->viewControllers().empty());
  EXPECT_TRUE(std::dynamic_pointer_cast<GuideSelectViewController>(main->viewControllers().front()));
}

TEST_F(GuideSelectTest, DownloadGuidesPresentsTheCatalogItKeepsForTheRouter) {
  // The catalog is installed before it is asked for, so that the screen has something to present.
  kestroval::installCatalog();
  show();
  screen->showGuideStoreWithAnimation(false);
  platform::RunLoop::main().runUntilIdle();
  auto store = std::dynamic_pointer_cast<kestroval::StoreNavigationController>(screen->presentedViewController());
  ASSERT_TRUE(store) << "the catalog container is presented";
  // The router finds its way back to the catalog through the first screen that hosts it.
  auto* host = dynamic_cast<kestroval::StoreHost*>(screen.get());
  ASSERT_TRUE(host);
  // The screen must hand out the very container it presents, not a second one, or the router would
  // act on a catalog that nobody sees.
  EXPECT_EQ(host->storeNavigationController(), store);
}

TEST_F(GuideSelectTest, ListsTheDemoGuides) {
  const fs::path demo = platform::Sandbox::home() / "demo";
  demoguides::writeDemoGuides(demo);
  // Each archive is named after its guide's identifier and installed under the same one, so these
  // guides take the same road as a downloaded bundle.
  for (const auto& guide : demoguides::demoGuides()) {
    ASSERT_TRUE(kestroval::GuideBundleInstaller::installBundle(demo / (guide.productIdentifier + ".zip"),
                                                               guide.productIdentifier)
                    .installed);
  }
  // The first-launch tutorial has been seen.
  platform::UserDefaults::standardUserDefaults().setObjectForKey("true", GuideSelectViewController::kAppFirstLaunchKey);
  show();
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), static_cast<int>(demoguides::demoGuides().size()));
  EXPECT_TRUE(screen->noGuidesView()->isHidden());
  // The first screenful comes up with its covers.
  for (int row = 0; row < 3; ++row) {
    auto cell = std::dynamic_pointer_cast<GuideTableCell>(screen->tableView()->cellForRowAtIndexPath({0, row}));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->coverImageView()->image()) << row;
  }
  // Each card's place ends at the right of its room, across from its dates.
  for (int row = 0; row < 3; ++row) {
    auto cell = std::dynamic_pointer_cast<GuideTableCell>(screen->tableView()->cellForRowAtIndexPath({0, row}));
    auto place = cell->locationButton();
    // A card without a place or without dates has nothing to line up and is left out of this
    // check.
    if (place->isHidden() || cell->dateButton()->isHidden()) continue;
    // Frames are settled only by layout, so the button is laid out before its title is measured.
    // The title's right edge may be off the button's by up to 1 for rounding.
    place->layoutIfNeeded();
    auto title = place->titleLabel()->frame();
    EXPECT_NEAR(title.maxX(), place->bounds().size.width, 1) << row;
  }
  auto image = window->snapshot();
  ASSERT_TRUE(image);
  // Kept as a picture for people to look at. The test itself asks only that a snapshot could be
  // taken.
  support::keepSnapshot(*image, "guide-select-demo.png");
}

}  // namespace
