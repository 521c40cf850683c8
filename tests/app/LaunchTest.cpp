// The launch as the system runs it: first and second launch of the application database, the order of
// the launch's steps, and what the launch leaves running.
#include <nlohmann/json.hpp>

#include "AppLaunchFixture.h"
#include "app/AppShellWiring.h"
#include "app/KTAppShellParts.h"
#include "data/Database.h"
#include "data/DataController.h"
#include "data/ResultSet.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/PopoverController.h"
#include "platform/kit/ViewController.h"
#include "platform/kit/Window.h"
#include "platform/system/CrashReporter.h"
#include "platform/system/LocalNotification.h"
#include "platform/system/RemoteNotifications.h"
#include "service/KTUserActions.h"
#include "service/KTUserDataSync.h"
#include "service/KTUserStore.h"
#include "support/FreshSharedState.h"
#include "support/KeptSnapshot.h"

namespace {

using kestroval::KTAppManager;
using platform::Value;

// Gives the first column of the first row, or -1 when the database does not open, the query fails
// or there is no row. A count of 0 can thus be told from a failure. The path is asked for at each
// call, so the helper also works after the shared state was reset.
int64_t appDatabaseNumber(const std::string& query) {
  kestroval::Database db(kestroval::SQLManager::sharedSQLManager().appSQLPath());
  if (!db.open(kestroval::Database::OpenMode::ReadWrite)) return -1;
  auto rows = db.executeQuery(query);
  return rows && rows->next() ? rows->longLongIntForColumnIndex(0) : -1;
}

// False when either the opening or the statement fails. Callers assert it, because a preparation
// that did not take effect would make the later checks meaningless.
bool appDatabaseUpdate(const std::string& statement) {
  kestroval::Database db(kestroval::SQLManager::sharedSQLManager().appSQLPath());
  return db.open(kestroval::Database::OpenMode::ReadWrite) && db.executeUpdate(statement);
}

using LaunchTest = AppLaunchFixture;

TEST_F(LaunchTest, FirstLaunchUnpacksAndMigratesTheApplicationDatabaseAndShowsTheWindow) {
  // The file must be missing at first, or its presence after the launch would not show that the
  // launch unpacked it.
  ASSERT_FALSE(appDatabaseExists());
  launch();
  ASSERT_TRUE(appDatabaseExists());
  EXPECT_EQ(appDatabaseNumber("SELECT version FROM schema_info"), 9);
  // The prepared file's own table came with it.
  EXPECT_EQ(appDatabaseNumber("SELECT count(*) FROM sqlite_master WHERE name = 'kestroval_message'"), 1);

  auto window = delegate.window();
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->isKeyWindow());
  EXPECT_FALSE(window->isHidden());
  EXPECT_EQ(window->rootViewController(), delegate.navigationController());
  // The delegate and the manager must hold the same window and navigation controller, not two
  // equal-looking sets.
  EXPECT_EQ(manager().window(), window);
  EXPECT_EQ(manager().navigationController(), delegate.navigationController());

  // What the launch sets up, and what it leaves for becoming active.
  EXPECT_TRUE(manager().mapYourShowSyncManager());
  // The key has to hold a dictionary already after the first launch, rather than be missing.
  EXPECT_TRUE(platform::UserDefaults::standardUserDefaults().objectForKey("AttendeesTimestampKey").is_object());
  EXPECT_TRUE(manager().notificationStack().empty());
  EXPECT_FALSE(kestroval::KTUserDataSync::shared().isSyncTimerValid());
  EXPECT_FALSE(kestroval::KTUserActions::sharedActions().isRetryTimerValid());
  EXPECT_FALSE(kestroval::KTUserStore::sharedStore().isRefreshTimerValid());
  EXPECT_TRUE(fake.requests().empty());
  EXPECT_TRUE(links.empty());
  EXPECT_EQ(platform::RemoteNotifications::sharedNotifications().registrationCount(), 0);
  EXPECT_FALSE(delegate.navigationController()->presentedViewController());
  EXPECT_TRUE(platform::CrashReporter::sharedReporter().isStarted());
}

// Launches one build twice, first without and then with the flag that the agreement was shown.
TEST_F(LaunchTest, AgreementIsPresentedUntilItWasShown) {
  useBuild("", "<key>AgreementURL</key><string>https://example.org/terms</string>");
  auto agreement = std::make_shared<platform::ViewController>();
  kestroval::KTAppShellParts::shared().makeUserAgreementViewController = [agreement] { return agreement; };
  launch();
  // The agreement arrives wrapped in a navigation controller of its own, so the cast checks the
  // wrapper and topViewController() the screen inside it.
  auto presented = std::dynamic_pointer_cast<platform::NavigationController>(
      delegate.navigationController()->presentedViewController());
  ASSERT_TRUE(presented);
  EXPECT_EQ(presented->topViewController(), agreement);

  // Remembered before the reset and set again after it: the second launch must also see
  // AgreementURL, or a missing agreement would say nothing about the flag.
  const auto build = platform::Sandbox::resources();
  platform::UserDefaults::standardUserDefaults().setBoolForKey(true, "didShowUserAgreementView");
  support::resetSharedState();
  platform::Sandbox::setResources(build);
  recordLinks();
  // The factory belongs to a shared object, so it is filled again after the reset. With it in
  // place, the missing agreement below is due to the flag and not to a missing screen.
  kestroval::KTAppShellParts::shared().makeUserAgreementViewController = [agreement] { return agreement; };
  kestroval::KestrovalAppDelegate second;
  second.applicationDidFinishLaunchingWithOptions(app(), {});
  EXPECT_FALSE(second.navigationController()->presentedViewController());
}

TEST_F(LaunchTest, SecondLaunchMigratesAgainWithoutUnpackingAndLosesNothing) {
  launch();
  // This note is not part of the prepared file. Unpacking over the database again would lose it,
  // and the count below would be 0 instead of 1.
  ASSERT_TRUE(appDatabaseUpdate(
      "INSERT INTO kestroval_note (guide_id, object_type, object_id, content, last_updated) "
      "VALUES (7, 3, 0, 'keep me', 1)"));
  // A stale version mark stands for a build that brings a step the file has not seen.
  ASSERT_TRUE(appDatabaseUpdate("UPDATE schema_info SET version = 7"));

  // A new process on the same home.
  support::resetSharedState();
  recordLinks();
  kestroval::KestrovalAppDelegate second;
  ASSERT_TRUE(second.applicationDidFinishLaunchingWithOptions(app(), {}));

  EXPECT_EQ(appDatabaseNumber("SELECT count(*) FROM kestroval_note WHERE content = 'keep me'"), 1);
  // The mark was lowered to 7 above, so reading 9 shows that the second launch migrated and did
  // not just find the old mark.
  EXPECT_EQ(appDatabaseNumber("SELECT version FROM schema_info"), 9);
}

TEST_F(LaunchTest, WithoutTheDatabaseResourceTheLaunchGoesOnWithoutMigrating) {
  // A bundle without "appdb.zip".
  auto resources = sandbox.home() / "bare-bundle";
  std::filesystem::create_directories(resources);
  // The settings list is carried over so that the launch still reads the same settings as before.
  std::filesystem::copy_file(platform::Sandbox::resources() / "Info.plist", resources / "Info.plist");
  platform::Sandbox::setResources(resources);
  launch();
  EXPECT_FALSE(appDatabaseExists());
  EXPECT_TRUE(delegate.window()->isKeyWindow());
  EXPECT_TRUE(platform::CrashReporter::sharedReporter().isStarted());
}

TEST_F(LaunchTest, StepsRunInTheirOrder) {
  // Each part that the launch asks for says what had happened by then.
  std::vector<std::string> steps;
  // No delegate takes part here: the test calls the manager itself, and so has to provide the
  // wiring, the window and the navigation controller.
  kestroval::installAppShellWiring();
  auto& parts = kestroval::KTAppShellParts::shared();
  parts.makeContextMenu = [&]() -> kestroval::KTAppShellParts::Controller {
    // The text records the state at the moment of the call. A drawer made before the migration and
    // before the window is shown would be noted as plain "drawer".
    steps.push_back(std::string("drawer") + (appDatabaseNumber("SELECT version FROM schema_info") == 9 ? " migrated" : "") +
                    (manager().window()->isKeyWindow() ? " shown" : ""));
    return std::make_shared<platform::ViewController>();
  };
  kestroval::KTAppShell::shared().launchUrl = [&](const std::string& url, bool, auto, bool, const void*) {
    // Tells on which side of the user agent step a link is opened.
    const bool userAgent = !platform::UserDefaults::standardUserDefaults().stringForKey("UserAgent").empty();
    steps.push_back(url + (userAgent ? " after user agent" : " before user agent"));
  };
  parts.makeUserAgreementViewController = [&]() -> kestroval::KTAppShellParts::Controller {
    steps.push_back("agreement");
    // Being asked is all that matters here, so no screen is handed back.
    return nullptr;
  };
  // The agreement is due in this build.
  useBuild("", "<key>AgreementURL</key><string>agreement.html</string>");

  // The window must be set before the launch, since the drawer closure above dereferences it.
  auto window = platform::Window::create();
  manager().setWindow(window);
  manager().setNavigationController(kestroval::makeMainNavigationController());
  platform::LaunchOptions options;
  options.localNotification = platform::LocalNotification{platform::Date(2e9), "Keynote", {{"eventId", 42}, {"conventionId", "7"}}};
  options.remoteNotification = Value{{"aps", {{"alert", "Doors open"}}}, {"u", "kestroval://guide/7/menu"}};
  ASSERT_TRUE(manager().attemptToLaunchWithOptions(app(), options));

  // Both notifications are given to one launch to show their places: the local one's link opens
  // before the agreement, the remote one's after it.
  EXPECT_EQ(steps, (std::vector<std::string>{"drawer migrated shown",
                                             "kestroval://guide/7/event/42 before user agent", "agreement",
                                             "kestroval://guide/7/menu after user agent"}));
}

TEST_F(LaunchTest, PhoneDrawerLiesUnderTheMainViewAtTheRightEdge) {
  kestroval::installAppShellWiring();
  auto drawer = std::make_shared<platform::ViewController>();
  kestroval::KTAppShellParts::shared().makeContextMenu = [drawer] { return drawer; };
  auto window = platform::Window::create();
  auto nav = kestroval::makeMainNavigationController();
  manager().setWindow(window);
  manager().setNavigationController(nav);
  manager().attemptToLaunchWithOptions(app(), {});

  auto view = drawer->view();
  EXPECT_EQ(view->superview().get(), window.get());
  // The expected left edge is 320 - 320 = 0.
  EXPECT_DOUBLE_EQ(view->frame().origin.x, 320 - 320.0);
  EXPECT_DOUBLE_EQ(view->frame().size.height, 568);
  EXPECT_TRUE(view->isHidden());
  const auto& subviews = window->subviews();
  auto drawerAt = std::find(subviews.begin(), subviews.end(), view);
  auto mainAt = std::find(subviews.begin(), subviews.end(), nav->view());
  // If the main view were missing, its position would be the end of the list, and the comparison
  // below would pass for a drawer at any place. A smaller index means lying further back.
  ASSERT_NE(mainAt, subviews.end());
  EXPECT_LT(drawerAt, mainAt);
  EXPECT_FALSE(manager().popOverController());
}

TEST_F(LaunchTest, PartsFilledByTheirOwnersBeforeTheLaunchAreKept) {
  auto drawer = std::make_shared<platform::ViewController>();
  // Set before the launch, whose own wiring must not replace a factory that is already filled.
  kestroval::KTAppShellParts::shared().makeContextMenu = [drawer] { return drawer; };
  launch();
  EXPECT_EQ(manager().contextNavMenuController(), drawer);
  EXPECT_EQ(links.size(), 0u);
  kestroval::KTAppShell::shared().launchUrl("kestroval://guide/1/menu", false, nullptr, false, nullptr);
  EXPECT_EQ(links.size(), 1u);  // the recorder set before the launch is still the router
}

TEST_F(LaunchTest, TabletShowsTheDrawerInAPopoverAndMakesTheSplitView) {
  // The device kind is set before the wiring, the window and the launch, which decides between
  // popover and sliding drawer.
  useTablet();
  kestroval::installAppShellWiring();
  auto drawer = std::make_shared<platform::ViewController>();
  kestroval::KTAppShellParts::shared().makeContextMenu = [drawer] { return drawer; };
  manager().setWindow(platform::Window::create());
  manager().setNavigationController(kestroval::makeMainNavigationController());
  manager().attemptToLaunchWithOptions(app(), {});

  ASSERT_TRUE(manager().popOverController());
  EXPECT_EQ(manager().popOverController()->contentViewController(), drawer);
  EXPECT_EQ(manager().popOverController()->popoverContentSize(), platform::Size(280, 550));
  // The popover shows the drawer as it is: it is not the phone's drawer that waits hidden to slide open.
  EXPECT_FALSE(drawer->view()->isHidden());
  EXPECT_TRUE(manager().splitViewController());
  // Links of a jump go to the split view's right stack.
  auto right = manager().getNavigationController();
  ASSERT_TRUE(right);
  // The two getters differ on a tablet: navigationController() is the one set above,
  // getNavigationController() the stack where jumps land.
  EXPECT_NE(right, manager().navigationController());
}

TEST_F(LaunchTest, LaunchedWindowLooksRight) {
  launch();
  // Lets work queued by the launch run before the picture is taken.
  support::pumpMainLoop();
  auto picture = delegate.window()->snapshot();
  ASSERT_TRUE(picture);
  // The 320-point window at two pixels per point gives 640.
  EXPECT_EQ(picture->pixelWidth(), 640);
  support::keepSnapshot(*picture, "launched-window.png");
}

}  // namespace
