// The gate screens as the launch shows them: the passcode of a single-guide build and the user agreement
// of a multi-guide build, with the agreement's page from the web, from a resource file or from nothing.
#include <gtest/gtest.h>

#include <fstream>

#include "app/AppLaunchFixture.h"
#include "app/PasscodeViewController.h"
#include "app/UserAgreementViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationBar.h"
#include "platform/kit/WebView.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/WebPageFetcher.h"
#include "support/InstalledGuide.h"
#include "support/ManualClockFixture.h"
#include "ui/KTActivityIndicatorView.h"

namespace {

using kestroval::PasscodeViewController;
using kestroval::UserAgreementViewController;

// Checks which gate screen a launch puts up and what the user's action on it does. A case writes
// its build with useBuild, calls launch(), and takes the gate from the modal stack with
// presentedRoot. AgreementPages stands in for the network: it serves one address and answers
// others with an offline error, through the main loop, so a page or failure shows only after
// settle(). Settings and guide files must be written before launch().
struct AgreementPages : platform::WebPageFetcher {
  std::vector<std::string> asked;
  void fetch(const std::string& url, double, Completion completion) override {
    // Recorded before the outcome is known, so a failed or repeated request shows up too and the
    // table can compare the exact list.
    asked.push_back(url);
    std::optional<platform::WebPage> page;
    std::optional<platform::WebLoadError> error;
    if (url == "https://legal.example/agreement")
      page = platform::WebPage{url, 200, "text/html", "<h1>Agreement</h1><p>Be kind.</p>"};
    else
      error = platform::WebLoadError{"NSURLErrorDomain", -1009, "The Internet connection appears to be offline."};
    // The answer is queued, not given inside fetch, so a case can look at the screen while it is
    // still loading. The captures are copies because the locals are gone when the block runs.
    platform::RunLoop::main().perform([completion, page, error] { completion(page, error); });
  }
};

class GateLaunchTest : public AppLaunchFixture {
 protected:
  void SetUp() override {
    AppLaunchFixture::SetUp();
    // The shared fetcher is global. It is set here, ahead of the launch() in each case, so the
    // first request already reaches pages.
    platform::WebPageFetcher::setShared(pages);
  }
  void TearDown() override {
    platform::WebPageFetcher::setShared(nullptr);
    AppLaunchFixture::TearDown();
  }
  // Gives the first controller of the presented modal stack as a Screen. Null means nothing is
  // presented, the stack is empty or the root is another type, so a case can also use it to show
  // that a screen is absent.
  template <class Screen>
  std::shared_ptr<Screen> presentedRoot() {
    auto modal = std::dynamic_pointer_cast<platform::NavigationController>(
        manager().navigationController()->presentedViewController());
    if (!modal || modal->viewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<Screen>(modal->viewControllers().front());
  }
  static void settle() {
    // Stops at the first round that returns 0. The limit of ten keeps work that queues itself
    // again from hanging the test.
    for (int i = 0; i < 10 && support::pumpMainLoop() > 0; ++i) {
    }
  }
  std::shared_ptr<AgreementPages> pages = std::make_shared<AgreementPages>();
};

TEST_F(GateLaunchTest, AProtectedSingleGuideBuildShowsThePasscodeScreenWithSubmitOnly) {
  support::installedGuide("expo", 7, "Expo").write();
  useBuild("expo", "<key>PasscodeProtection</key><string>03ac674216f3e15c761ee1a5e255f067953623c8b388b4459e13f978d7c846f4</string>");
  launch();
  auto gate = presentedRoot<PasscodeViewController>();
  ASSERT_TRUE(gate);
  // Checked before the submit: the guide's link must not open while the gate is up. After the
  // right text exactly one link follows, built from the id 7 written above.
  EXPECT_TRUE(links.empty());
  EXPECT_EQ(manager().passcodeViewController(), gate);
  EXPECT_EQ(gate->title(), platform::localizedString("PASSWORD_PLACEHOLDER"));
  EXPECT_FALSE(gate->navigationItem()->leftBarButtonItem());
  gate->passcodeTextField()->setText("1234");
  gate->submitPressed();
  EXPECT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].url, "kestroval://guide/7/menu");
}

// One row: the AgreementURL value, the exact addresses the fetcher must be asked for, and the text
// the page must show. An empty pageText also means that the failure label is expected.
struct AgreementSource {
  const char* name;
  std::string setting;
  std::vector<std::string> fetched;
  std::string pageText;
};

class AgreementSourceTest : public GateLaunchTest, public ::testing::WithParamInterface<AgreementSource> {};

TEST_P(AgreementSourceTest, LoadsTheAgreementFromItsSetting) {
  const auto& source = GetParam();
  auto resources = useBuild("", "<key>AgreementURL</key><string>" + source.setting + "</string>");
  // Written for every row, so a row that shows nothing does so because of its setting and not for
  // want of a page. The temporary stream closes at the end of the statement, before the launch
  // reads the file.
  std::ofstream(resources / "agreement.html") << "<p>Local terms</p>";
  launch();
  auto screen = presentedRoot<UserAgreementViewController>();
  ASSERT_TRUE(screen);
  settle();
  EXPECT_EQ(pages->asked, source.fetched);
  EXPECT_EQ(screen->agreementWebView()->pageText(), source.pageText);
  // A page that shows nothing says so in its box.
  const bool empty = source.pageText.empty();
  // Checks both directions: the label must exist for an empty page and must not exist for a loaded
  // one. As an ASSERT it also guards the uses of the label below.
  ASSERT_EQ(static_cast<bool>(screen->loadFailedLabel()), empty);
  if (empty) {
    EXPECT_FALSE(screen->loadFailedLabel()->isHidden());
    EXPECT_TRUE(screen->agreementWebView()->frame().containsRect(screen->loadFailedLabel()->frame()));
  }
}

// In the first row the heading and the paragraph become two lines, "Agreement" and "Be kind.". The
// ftp row expects no request at all, as the address is taken for a file name that matches nothing.
// The row names become test name suffixes, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, AgreementSourceTest,
    ::testing::Values(
        AgreementSource{"SecureWebAddress", "https://legal.example/agreement", {"https://legal.example/agreement"},
                        "Agreement\nBe kind."},
        AgreementSource{"ResourceFileName", "agreement.html", {}, "Local terms"},
        AgreementSource{"OtherSchemeIsAResourceNameAndShowsNothing", "ftp://legal.example/agreement", {}, ""},
        AgreementSource{"MissingResourceShowsNothing", "missing.html", {}, ""},
        AgreementSource{"NameLeavingTheResourcesShowsNothing", "../Info.plist", {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GateLaunchTest, AcceptingSetsTheFlagAndCloses) {
  useBuild("", "<key>AgreementURL</key><string>https://legal.example/agreement</string>");
  launch();
  auto screen = presentedRoot<UserAgreementViewController>();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->title(), platform::localizedString("USER_AGREEMENT"));
  EXPECT_FALSE(screen->navigationItem()->rightBarButtonItem()) << "only acceptance closes the screen";
  screen->agreeButton()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
  // Read straight after the button's action, with no turn of the loop between, so the flag has to
  // be stored at once. Only the closing of the screen is given time, below.
  EXPECT_TRUE(platform::UserDefaults::standardUserDefaults().boolForKey(
      UserAgreementViewController::kKTDidAcceptUserAgreementDefaultsKey));
  support::runMainLoopFor(1);
  EXPECT_FALSE(manager().navigationController()->presentedViewController());
  EXPECT_FALSE(manager().shouldShowUserAgreementView());
}

TEST_F(GateLaunchTest, AFailedLoadHidesTheIndicatorAndLeavesAcceptanceOpen) {
  useBuild("", "<key>AgreementURL</key><string>https://offline.example/agreement</string>");
  launch();
  auto screen = presentedRoot<UserAgreementViewController>();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(screen->loadingIndicator()) << "made on the first load";
  // Has to come before settle(), which delivers the queued failure and so ends the loading.
  EXPECT_TRUE(screen->loadingIndicator()->shouldAnimate());
  settle();
  support::runMainLoopFor(1);
  EXPECT_FALSE(screen->loadingIndicator()->shouldAnimate());
  EXPECT_TRUE(screen->agreeButton()->isEnabled());
  ASSERT_TRUE(screen->loadFailedLabel()) << "the empty box says the page did not load";
  EXPECT_FALSE(screen->loadFailedLabel()->isHidden());
  // Searches for the message instead of comparing the whole text, so the label may say more than
  // that.
  EXPECT_NE(screen->loadFailedLabel()->text().find(platform::localizedString("USER_AGREEMENT_LOAD_FAILED")),
            std::string::npos);
}

// Without the splash logo the page takes its place, and its framed top edge stays clear of the bar and
// the bar's header strip.
TEST_F(GateLaunchTest, TheAgreementsTopEdgeShowsBelowTheBar) {
  useBuild("", "<key>AgreementURL</key><string>agreement.html</string>");
  launch();
  auto screen = presentedRoot<UserAgreementViewController>();
  ASSERT_TRUE(screen);
  settle();
  auto bar = screen->navigationController()->navigationBar();
  // Both edges are converted to window coordinates, since the bar and the page sit in different
  // views. A bar ending at 64 gives a limit of 66, and a page starting at exactly 66 would still
  // fail.
  const double barBottom = bar->convertRectToView(bar->bounds(), nullptr).maxY() + 2;  // the header strip
  auto web = screen->agreementWebView();
  EXPECT_GT(web->convertRectToView(web->bounds(), nullptr).minY(), barBottom);
}

// The agreement setting is present, yet a build that names its guide ignores it and opens the
// guide's link straight away.
TEST_F(GateLaunchTest, ASingleGuideBuildNeverShowsTheAgreement) {
  support::installedGuide("expo", 7, "Expo").write();
  useBuild("expo", "<key>AgreementURL</key><string>https://legal.example/agreement</string>");
  launch();
  EXPECT_FALSE(presentedRoot<UserAgreementViewController>());
  EXPECT_EQ(links.size(), 1u);
}

}  // namespace
