// Which loads the web view screen lets through, refuses, sends outside, opens in a new web view or hands
// to the router, by its parameters, the first load, the link's scheme and the guide's options.
#include <gtest/gtest.h>

#include "platform/foundation/LocalizedString.h"
#include "platform/kit/Application.h"
#include "app/web/WebTestFixture.h"

namespace apptest {
namespace {

using kestroval::KTParameters;

// Each value picks one block of assertions in the switch of DecidesEachLoad. NewView and Router
// share a block, because both end with another web view on top; the separate labels tell the
// reader which rule is meant.
enum class Outcome { Loads, Refused, Outside, NewView, Router, Nothing };

struct Decision {
  const char* name;
  KTParameters parameters;
  // A link tapped after the first page loaded; empty: the first page itself is judged.
  std::string tapped;
  bool defaultBrowser;
  Outcome outcome;
  // The address that loads, opens outside or opens in the new view.
  std::string where;
};

std::ostream& operator<<(std::ostream& out, const Decision& d) { return out << d.name; }

const std::string kFirst = "http://guide.example/a";

class WebViewDecisionTest : public WebTestFixture, public ::testing::WithParamInterface<Decision> {};

TEST_P(WebViewDecisionTest, DecidesEachLoad) {
  const Decision& d = GetParam();
  // Guide options are text, so the flag is passed as "true" or "false". With only guide.example
  // allowed, a first page at other.example is refused.
  openGuide({{"allowedDomains", "guide.example"}, {"defaultBrowserOpen", d.defaultBrowser ? "true" : "false"}});
  page("http://guide.example/page?id=3", "<p>Linked</p>");
  auto web = showWeb(d.parameters);
  auto& application = platform::Application::sharedApplication();
  // A platform that would hand script links to someone: only the screen's own rule keeps them inside.
  application.registerOpenableScheme("javascript");
  if (!d.tapped.empty()) {
    // This is a fatal check, since the tap rules apply only after a first load. Without it, a
    // failed first page would show up as a misleading failure in the switch.
    ASSERT_EQ(web->webView()->requestURL(), kFirst) << "the first page loads before the tap";
    web->webView()->tapLink(d.tapped);
    settle();
  }
  switch (d.outcome) {
    case Outcome::Loads:
      EXPECT_EQ(topWeb(), web);
      EXPECT_EQ(web->webView()->requestURL(), d.where);
      EXPECT_TRUE(application.openedURLs().empty());
      break;
    // A refusal shows an alert and leaves the web view without an address. The row's address is
    // empty and is not read here.
    case Outcome::Refused:
      EXPECT_EQ(alertTitle(), platform::localizedString("URL_NOT_ALLOWED_TITLE"));
      EXPECT_EQ(web->webView()->requestURL(), "") << "the screen stays empty";
      EXPECT_FALSE(web->loaded());
      break;
    case Outcome::Outside:
      // Comparing the whole list also proves that the link was opened once, with nothing else
      // beside it. The first page must stay in place below.
      EXPECT_EQ(application.openedURLs(), std::vector<std::string>{d.where});
      EXPECT_EQ(topWeb(), web);
      EXPECT_EQ(web->webView()->requestURL(), kFirst);
      break;
    case Outcome::NewView:
    case Outcome::Router:
      // Both checks are fatal because the next line dereferences topWeb(). The old screen must
      // still hold the first page, so the link was not loaded twice.
      ASSERT_NE(topWeb(), web);
      ASSERT_TRUE(topWeb());
      EXPECT_EQ(topWeb()->dataSource(), d.where);
      EXPECT_EQ(web->webView()->requestURL(), kFirst);
      EXPECT_TRUE(application.openedURLs().empty());
      break;
    // The tap leaves no trace: no new screen, no changed address and nothing handed to the
    // application, even though the test registered the javascript scheme as openable.
    case Outcome::Nothing:
      EXPECT_EQ(topWeb(), web);
      EXPECT_EQ(web->webView()->requestURL(), kFirst);
      EXPECT_TRUE(application.openedURLs().empty());
      break;
  }
}

const KTParameters kPlain{{"dataSource", kFirst}};
// The map is taken by value, so kPlain stays unchanged for the other rows while the copy gains or
// replaces one key.
KTParameters with(KTParameters p, const std::string& key, const std::string& value) {
  p[key] = value;
  return p;
}

// The first field of each row becomes the test's name through the lambda at the end, so it must be
// unique and use only characters GoogleTest accepts in names. An empty third field means that the
// first page itself is judged.
INSTANTIATE_TEST_SUITE_P(
    Table, WebViewDecisionTest,
    ::testing::Values(
        Decision{"FirstPageInsideAllowedDomainsLoads", kPlain, "", false, Outcome::Loads, kFirst},
        Decision{"FirstPageOutsideAllowedDomainsIsRefused", {{"dataSource", "http://other.example/b"}}, "", false,
                 Outcome::Refused, ""},
        Decision{"LowerCaseKeyNamesThePageToo", {{"datasource", kFirst}}, "", false, Outcome::Loads, kFirst},
        Decision{"LinksAfterAnAllowedFirstPageAreNotChecked", kPlain, "http://other.example/b", false, Outcome::Loads,
                 "http://other.example/b"},
        Decision{"PlusExtOpensOutsideWithoutTheMark", kPlain, "http+ext://other.example/b", false, Outcome::Outside,
                 "http://other.example/b"},
        Decision{"PlusExtOfAScriptSchemeOpensNothing", kPlain, "javascript+ext:alert(1)", false, Outcome::Nothing, ""},
        Decision{"PlusNewOpensANewWebViewWithoutTheMark", kPlain, "http+new://other.example/b", false,
                 Outcome::NewView, "http://other.example/b"},
        Decision{"OpensLinksInNewViewAfterTheFirstPage", with(kPlain, "opensLinksInNewView", "true"),
                 "http://other.example/b", false, Outcome::NewView, "http://other.example/b"},
        Decision{"RuleThreeOpensTappedLinksOutside", with(kPlain, "toolBarConfig", "3"), "http://other.example/b",
                 false, Outcome::Outside, "http://other.example/b"},
        Decision{"DefaultBrowserOpensTappedWebLinksOutside", kPlain, "http://other.example/b", true, Outcome::Outside,
                 "http://other.example/b"},
        Decision{"DefaultBrowserStillHandsApplicationLinksToTheRouter", kPlain,
                 "kestroval://guide/7/web?dataSource=http%3A%2F%2Fguide.example%2Fpage%3Fid%3D3", true, Outcome::Router,
                 "http://guide.example/page?id=3"},
        Decision{"ApplicationLinkWithAFileGoesToTheRouter", kPlain,
                 "kestroval://guide/7/web?dataSource=http%3A%2F%2Fguide.example%2Fpage%3Fid%3D3", false,
                 Outcome::Router, "http://guide.example/page?id=3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebTestFixture, APageIsFetchedOnce) {
  openGuide({});
  showWeb({{"dataSource", kFirst}});
  // The comparison covers the whole request log, so a second fetch of the same address would add
  // an entry and fail.
  EXPECT_EQ(pages->asked, std::vector<std::string>{kFirst});
}

TEST_F(WebTestFixture, WithoutAnAllowedDomainListEveryFirstPageLoads) {
  openGuide({});
  // The table refuses this same address when the guide lists guide.example; here the option is
  // absent, so no domain check stops it.
  auto web = showWeb({{"dataSource", "http://other.example/b"}});
  EXPECT_EQ(web->webView()->requestURL(), "http://other.example/b");
}

TEST_F(WebTestFixture, ErrorsAlertExceptTheSilentCodes) {
  openGuide({});
  auto web = showWeb({{"dataSource", "http://missing.example/"}});
  EXPECT_EQ(alertTitle(), "Error!");
  // The first alert has to go before the loop, or alertTitle() would still report it and the
  // silent codes would seem to raise an alert.
  platform::AlertView::visibleAlertView()->dismissWithClickedButtonIndexAnimated(0, false);
  for (int code : {-999, 101, 102, 204}) {
    // The delegate method is called directly, so each code can be tried without a load that really
    // fails with it.
    web->webViewDidFailLoadWithError(*web->webView(), {"WebKitErrorDomain", code, "quiet"});
    EXPECT_EQ(alertTitle(), "") << code;
  }
}

}  // namespace
}  // namespace apptest
