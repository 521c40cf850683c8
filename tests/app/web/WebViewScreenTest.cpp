// The web view screen's guide files, toolbar rules, PDF download, context rows, new views and the banner
// tap's analytics.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/AnalyticsEvents.h"
#include "app/AnalyticsLogger.h"
#include "app/InfoListFixture.h"
#include "app/web/KTContextMenuRows.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Sandbox.h"
#include "platform/kit/ActionSheet.h"
#include "platform/kit/Application.h"
#include "platform/kit/DocumentInteractionController.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/Toolbar.h"
#include "platform/system/AnalyticsTracker.h"
#include "ui/KTObjectLink.h"
#include "app/web/WebTestFixture.h"

namespace apptest {
namespace {

using kestroval::WebViewController;

// Keeps the order of the rows, so callers compare the order of the menu as well as its contents.
std::vector<std::string> rowTitles(const WebViewController& web) {
  std::vector<std::string> titles;
  for (const auto& row : web.contextMenuRows()) titles.push_back(row->title());
  return titles;
}

// The guide has both an allowed domain list and one file of its own. The list matters: it gives
// the domain check something to refuse, so the tests can tell whether the check was switched off
// for a guide file.
class WebGuideFileTest : public WebTestFixture {
 protected:
  void SetUp() override {
    openGuide({{"allowedDomains", "guide.example"}});
    guide.writeGuideFile("expo", "info.html", "<p>Hall plan</p>");
  }
};

TEST_F(WebGuideFileTest, AFileWithAQueryLoadsWithItsQueryAndSkipsTheDomainCheck) {
  // The name has to be split at the question mark: info.html is looked up in the guide folder, and
  // section=2&lang=en is put back on the file address. Looking up the whole text would find no
  // such file.
  auto web = showWeb({{"dataSource", "info.html?section=2&lang=en"}});
  EXPECT_FALSE(web->shouldCheckURLWhitelist());
  const std::string url = web->webView()->requestURL();
  EXPECT_TRUE(url.starts_with("file://")) << url;
  EXPECT_TRUE(url.ends_with("/expo/info.html?section=2&lang=en")) << url;
  EXPECT_EQ(web->webView()->pageText(), "Hall plan");
  EXPECT_EQ(alertTitle(), "");
}

TEST_F(WebGuideFileTest, NamesLeavingTheGuideFolderLoadNothing) {
  // The file really exists beside the guide folder, so an empty address below cannot be put down
  // to a missing file.
  std::ofstream(platform::Sandbox::documents() / "secret.html") << "<p>Not the guide's</p>";
  // The first name climbs straight out of the folder, the second goes back through expo and ends
  // at the same outside file, the third is absolute, and the fourth has no file name before its
  // query.
  for (const char* name : {"../secret.html", "../expo/../secret.html", "/etc/passwd", "?x=1"}) {
    auto web = showWeb({{"dataSource", name}});
    EXPECT_EQ(web->webView()->requestURL(), "") << name;
    EXPECT_TRUE(web->shouldCheckURLWhitelist()) << name << ": the check stays on for what is not a guide file";
    EXPECT_TRUE(pages->asked.empty()) << name;
  }
}

TEST_F(WebGuideFileTest, WithoutAnOpenGuideAFileNameLoadsNothing) {
  // SetUp opened the guide and wrote info.html, so the file is still a valid name; only the open
  // guide that would give it a folder is gone.
  guide.closeGuide();
  auto web = showWeb({{"dataSource", "info.html"}});
  EXPECT_EQ(web->webView()->requestURL(), "");
}

TEST_F(WebGuideFileTest, AMissingPageParameterLeavesTheScreenEmptyAndQuiet) {
  // No dataSource key is given at all. That counts as nothing to load rather than as an error,
  // hence no alert.
  auto web = showWeb({});
  EXPECT_EQ(web->webView()->requestURL(), "");
  EXPECT_EQ(alertTitle(), "");
}

// One row gives the screen's parameters and the toolbar state expected at two moments: once the
// first page has loaded, and after a link on it is tapped.
struct ToolbarRule {
  const char* name;
  kestroval::KTParameters parameters;
  bool shownAfterFirstPage;
  bool shownAfterTap;
};

class WebToolbarTest : public WebTestFixture, public ::testing::WithParamInterface<ToolbarRule> {};

TEST_P(WebToolbarTest, ShowsOrHidesTheToolbarByItsRule) {
  openGuide({});
  // A copy of the row's parameters, so the page address can be added here and the rows need to
  // name only what affects the toolbar.
  auto parameters = GetParam().parameters;
  parameters["dataSource"] = "http://guide.example/a";
  auto web = showWeb(parameters);
  // Heights are rounded down on both sides of the comparison with the web view's frame, so a
  // fractional view height does not matter.
  const double viewHeight = std::floor(web->view()->frame().size.height);
  const double withToolbar = std::floor(viewHeight - platform::Toolbar::kHeight);
  // Checks the height only while the toolbar is shown, when the web view must give up exactly the
  // toolbar's height. A hidden toolbar does not fix one height: before a tap the web view may
  // still have its short starting height.
  auto expectShown = [&](bool shown, const char* when) {
    EXPECT_EQ(!web->toolbar()->isHidden(), shown) << when;
    if (shown) {
      EXPECT_EQ(web->webView()->frame().size.height, withToolbar) << when;
    }
  };
  expectShown(GetParam().shownAfterFirstPage, "after the first page");
  web->webView()->tapLink("http://other.example/b");
  settle();
  expectShown(GetParam().shownAfterTap, "after a tap");
  // After a tap, a rule that hides the toolbar must give the web view the full height of the
  // screen. Rows without toolBarConfig are left out of this check.
  if (!GetParam().shownAfterTap && GetParam().parameters.count("toolBarConfig")) {
    EXPECT_EQ(web->webView()->frame().size.height, viewHeight);
  }
}

// The rows cover the three numeric rules and the unset case, with and without a navigation bar.
// ShowOnLink is the one row whose state changes: with "1" the toolbar is hidden after the first
// page and shown after the tap.
INSTANTIATE_TEST_SUITE_P(
    Rules, WebToolbarTest,
    ::testing::Values(ToolbarRule{"Unset", {}, false, false},
                      ToolbarRule{"UnsetWithNavigationBar", {{"navigationBar", "true"}}, true, true},
                      ToolbarRule{"Always", {{"toolBarConfig", "2"}}, true, true},
                      ToolbarRule{"HideOnLink", {{"toolBarConfig", "0"}}, false, false},
                      ToolbarRule{"ShowOnLink", {{"toolBarConfig", "1"}}, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebTestFixture, RuleOtherThanAlwaysStartsWithTheShortWebView) {
  openGuide({});
  // No page is given, so nothing loads and the frame seen below is the one the screen starts with.
  auto web = showWeb({{"toolBarConfig", "0"}});
  EXPECT_TRUE(web->toolbar()->isHidden());
  EXPECT_EQ(web->webView()->frame().size.height, WebViewController::kHiddenToolbarWebViewHeight);
}

// Serves one PDF and records what the screen hands to the share menu, through a callback that
// stores the title and the number of rows.
class WebPDFTest : public WebTestFixture {
 protected:
  void SetUp() override {
    openGuide({});
    page(kPDF, "%PDF-1.4 floor plan", "application/pdf");
    kestroval::KTContextMenuRows::shared().addShareMenuItem = [this](const std::string& title, const auto& rows) {
      menuTitle = title;
      menuRows = rows.size();
    };
  }
  // The address is awkward on purpose for naming a file: an escaped space in the name, and a query
  // that contains a slash and two dots.
  const std::string kPDF = "http://guide.example/files/plan%20v2.pdf?sig=a/b&x=..";
  std::string menuTitle;
  size_t menuRows = 0;
};

TEST_F(WebPDFTest, APDFAddsTheDownloadRowAndAPlainPageDoesNot) {
  auto pdf = showWeb({{"dataSource", kPDF}, {"title", "Plan"}});
  EXPECT_TRUE(pdf->isPDF());
  EXPECT_EQ(rowTitles(*pdf), (std::vector<std::string>{platform::localizedString("OPEN_IN_SAFARI"),
                                                       platform::localizedString("DOWNLOAD_PDF")}));
  EXPECT_EQ(menuTitle, "Plan");
  // The two rows are the browser row and the download row. The plain page below gets only the
  // first, so the download row depends on the type of page.
  EXPECT_EQ(menuRows, 2u);
  auto plain = showWeb({{"dataSource", "http://guide.example/a"}});
  EXPECT_FALSE(plain->isPDF());
  EXPECT_EQ(rowTitles(*plain), std::vector<std::string>{platform::localizedString("OPEN_IN_SAFARI")});
}

TEST_F(WebPDFTest, DownloadWritesOneSafeFileInTheTemporaryFolderEachTime) {
  // Makes the device able to open PDFs, so the download ends in a presented document instead of
  // the alert checked in the next test.
  platform::DocumentInteractionController::setHandledExtensions({"pdf"});
  auto web = showWeb({{"dataSource", kPDF}});
  web->downloadPDF();
  const auto folder = platform::Sandbox::home() / "Library/Caches/myTempFiles";
  ASSERT_TRUE(web->downloadedPDFPath());
  // The query is dropped before the last path part is taken, so the slash in sig=a/b cannot move
  // the name. Then the percent sign becomes an underscore: plan%20v2.pdf gives plan_20v2.pdf.
  EXPECT_EQ(std::filesystem::path(*web->downloadedPDFPath()), folder / "plan_20v2.pdf");
  // The second download must reuse the name. A numbered or random name would leave two entries in
  // the listing below.
  web->downloadPDF();
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path().filename());
  EXPECT_EQ(files, std::vector<std::string>{"plan_20v2.pdf"}) << "the same file written again";
  std::ifstream in(folder / "plan_20v2.pdf");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "%PDF-1.4 floor plan");
  EXPECT_TRUE(platform::DocumentInteractionController::lastPresentedURL().ends_with("/myTempFiles/plan_20v2.pdf"));
  EXPECT_EQ(alertTitle(), "");
}

// No handled extension is set here, so the document cannot be presented and the alert takes its
// place.
TEST_F(WebPDFTest, WithoutAnApplicationForPDFsTheUserIsTold) {
  auto web = showWeb({{"dataSource", kPDF}});
  web->downloadPDF();
  EXPECT_EQ(alertTitle(), platform::localizedString("PDF_NO_SUPPORT"));
}

TEST_F(WebTestFixture, OpenInBrowserRowOpensTheLastAddressOutside) {
  openGuide({});
  auto web = showWeb({{"dataSource", "http://guide.example/a"}});
  // The fatal check guards front(), which is undefined on an empty vector.
  ASSERT_FALSE(web->contextMenuRows().empty());
  web->contextMenuRows().front()->performObjectLinkSelector();
  EXPECT_EQ(platform::Application::sharedApplication().openedURLs(), std::vector<std::string>{"http://guide.example/a"});
}

TEST_F(WebTestFixture, ANewViewIsAZoomableWebViewWithTheToolbarTitledExternalLink) {
  openGuide({});
  auto web = showWeb({{"dataSource", "http://guide.example/a"}});
  // Called directly, without a tap, so the test sees what the method itself adds: the title, the
  // toolbar and the page scaling are asked for by no parameter here.
  web->launchInNewView("http://other.example/b");
  settle();
  auto added = topWeb();
  ASSERT_NE(added, web);
  EXPECT_EQ(added->title(), platform::localizedString("EXTERNAL_LINK"));
  EXPECT_TRUE(added->hasToolbar());
  EXPECT_FALSE(added->toolbar()->isHidden());
  EXPECT_TRUE(added->webView()->scalesPageToFit());
  EXPECT_EQ(added->webView()->requestURL(), "http://other.example/b");
}

TEST_F(WebTestFixture, TheTitleIsShownWithHTMLEntitiesUnescaped) {
  openGuide({});
  auto web = showWeb({{"dataSource", "http://guide.example/a"}, {"title", "Q&amp;A"}});
  EXPECT_EQ(web->title(), "Q&A");
}

TEST_F(WebTestFixture, ModalScreenHasADoneButtonAndNoBackButton) {
  openGuide({});
  // The flag is given as "1" here, and isModal() must read it as true.
  auto web = showWeb({{"dataSource", "http://guide.example/a"}, {"modal", "1"}});
  EXPECT_TRUE(web->isModal());
  EXPECT_TRUE(web->navigationItem()->rightBarButtonItem());
  EXPECT_FALSE(web->navigationItem()->leftBarButtonItem());
}

class WebBannerTest : public WebTestFixture {
 protected:
  // Returns copies, picked by name from the shared tracker, so other events logged on the way do
  // not disturb the counts.
  std::vector<platform::TrackedEvent> bannerEvents() {
    std::vector<platform::TrackedEvent> found;
    for (const auto& event : platform::AnalyticsTracker::sharedTracker().trackedEvents())
      if (event.name == "BannerTapped") found.push_back(event);
    return found;
  }
};

TEST_F(WebBannerTest, LeavingABannersPageLogsHowLongItWasOpen) {
  openGuide({{"shouldLogEvents", "true"}});
  // The tap is recorded before the screen opens. The entry waits in shared state until a web
  // screen is left, and its time is the start of the measured duration.
  kestroval::AnalyticsEvents::recordBannerTapped(12, 7);
  auto web = showWeb({{"dataSource", "http://guide.example/a"}});
  // Lets 42 seconds pass between the tap and the pop; the duration is a floating-point number, so
  // it is compared with a small tolerance.
  support::runMainLoopFor(42);
  main->popViewControllerAnimated(false);
  auto events = bannerEvents();
  // The fatal check protects the indexing of events[0] below.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].properties["sponsor_id"], 12);
  EXPECT_EQ(events[0].properties["guide_id"], 7);
  EXPECT_NEAR(events[0].properties["duration"].get<double>(), 42, 1e-6);
  // The tap time serves only to work out the duration and must not travel with the event.
  EXPECT_FALSE(events[0].properties.contains("bannert_tapped_time_key"));
  // The entry is used up: the next page logs nothing.
  showWeb({{"dataSource", "http://guide.example/a"}});
  main->popViewControllerAnimated(false);
  EXPECT_EQ(bannerEvents().size(), 1u);
}

// Without shouldLogEvents the event is not sent, yet the entry must still be removed. Left behind,
// it could be charged to a later page, with a duration that has nothing to do with it.
TEST_F(WebBannerTest, AGuideThatLogsNoEventsDropsTheBannerEntry) {
  openGuide({});
  kestroval::AnalyticsEvents::recordBannerTapped(12, 7);
  showWeb({{"dataSource", "http://guide.example/a"}});
  main->popViewControllerAnimated(false);
  EXPECT_TRUE(bannerEvents().empty());
  EXPECT_FALSE(kestroval::AnalyticsLogger::analyticsMetaDataObjectForKey(kestroval::kAnalyticsLoggerBannerTappedMetadataKey));
}

TEST_F(WebTestFixture, GooglePlusLinksOpenTheirApplicationOnlyWhenTheBuildAndDeviceAllow) {
  auto& application = platform::Application::sharedApplication();
  EXPECT_FALSE(WebViewController::attemptToLaunchGooglePlusNativeURL("https://plus.google.com/+Kestroval"))
      << "the shipped build does not enable native Google+ links";
  // A false result must mean that nothing was handed over, so that a caller can still load the
  // link itself.
  EXPECT_TRUE(application.openedURLs().empty());
}

}  // namespace
}  // namespace apptest

namespace apptest {
namespace {

TEST_F(WebTestFixture, TheToolbarsMenuOffersToOpenThePageInTheBrowser) {
  openGuide({});
  auto web = showWeb({{"dataSource", "http://guide.example/a"}, {"toolBarConfig", "2"}});
  web->presentMenuOptions();
  auto sheet = platform::ActionSheet::visibleActionSheet();
  ASSERT_TRUE(sheet);
  // The result is asserted so that a missing button stops the test here, not at the list of opened
  // addresses.
  ASSERT_TRUE(sheet->pressButtonWithTitle(platform::localizedString("OPEN_IN_SAFARI")));
  EXPECT_EQ(platform::Application::sharedApplication().openedURLs(), std::vector<std::string>{"http://guide.example/a"});
}

TEST_F(WebTestFixture, GooglePlusLinksOpenTheirApplicationWhenTheBuildEnablesItAndItIsInstalled) {
  support::InfoListFixture info;
  // Both entries are supplied: the host that links must match, and the feature switch that the
  // previous Google+ test leaves at its shipped value.
  info.useInfoEntries("<key>KTGooglePlusSiteHost</key><string>plus.google.com</string>"
                      "<key>KTFeatures</key><dict><key>GooglePlusNativeURL</key><true/></dict>");
  auto& application = platform::Application::sharedApplication();
  EXPECT_FALSE(WebViewController::attemptToLaunchGooglePlusNativeURL("https://plus.google.com/+Kestroval"))
      << "not installed";
  application.registerOpenableScheme("gplus");
  // The configured host appears in this address only as part of the path. Matching must therefore
  // look at the host, not search the whole text.
  EXPECT_FALSE(WebViewController::attemptToLaunchGooglePlusNativeURL("https://other.example/plus.google.com"));
  EXPECT_TRUE(WebViewController::attemptToLaunchGooglePlusNativeURL("https://plus.google.com/+Kestroval"));
  // Only the scheme is replaced; host and path are kept. The list has one entry, so the two calls
  // that returned false opened nothing.
  EXPECT_EQ(application.openedURLs(), std::vector<std::string>{"gplus://plus.google.com/+Kestroval"});
}

}  // namespace
}  // namespace apptest
