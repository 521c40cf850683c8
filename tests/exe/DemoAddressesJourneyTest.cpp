// Addresses of the demo's own web sites (its Twitter and Facebook pages on the demo service) reach no
// browser: the demo listens only on its private socket. In the application as the executable composes
// it, with the executable's desktop opener, they open in the application's own web view, through the
// socket, and show the demo's page; nothing is handed to a program of the desktop.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/web/WebViewController.h"
#include "exe/DesktopURLOpener.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Application.h"
#include "platform/kit/WebView.h"
#include "platform/kit/Window.h"
#include "HarbourGuide.h"
#include "support/KeptSnapshot.h"
#include "support/composed/ComposedApplication.h"
#include "support/composed/ShownScreen.h"

namespace {

using support::ComposedApplication;

class DemoAddressesJourney : public ::testing::TestWithParam<ComposedApplication::Device> {
 protected:
  // The executable's opener, in a run that starts no other programs: an address it did not open in the
  // application would be shown in an alert.
  static void useExecutablesOpener() { kestroval::DesktopURLOpener::install(false); }

  // The words of the page in the application's web view on view; empty while none shows.
  static std::string shownPageText(ComposedApplication& app) {
    auto screen = support::shownScreenIn<kestroval::WebViewController>(app.window());
    return screen && screen->webView() ? screen->webView()->pageText() : "";
  }

  // The in-app web view shows the page: its heading and a line of its own, and no alert says that the
  // address was not opened.
  static void expectPageShown(ComposedApplication& app, const std::string& heading, const std::string& line,
                              const std::string& picture) {
    ASSERT_TRUE(app.waitUntil([&] { return shownPageText(app).find(line) != std::string::npos; }, 10))
        << "page: " << shownPageText(app) << "\n" << app.textsForMessage();
    EXPECT_EQ(shownPageText(app).rfind(heading, 0), 0u) << shownPageText(app);
    EXPECT_FALSE(platform::AlertView::visibleAlertView()) << app.textsForMessage();
    if (auto shot = app.capture())
      support::keepSnapshot(*shot, picture + "-" + (app.isTablet() ? "tablet" : "phone") + ".png");
  }

  // The first web view on the screen with a link whose text is `text`, and that link's index.
  static std::pair<std::shared_ptr<platform::WebView>, size_t> linkOnScreen(const std::shared_ptr<platform::View>& view,
                                                                             const std::string& text) {
    if (!view || view->isHidden()) return {};
    if (auto web = std::dynamic_pointer_cast<platform::WebView>(view)) {
      for (size_t i = 0; i < web->links().size(); ++i)
        if (web->links()[i].text == text && web->frameOfLinkAtIndex(i)) return {web, i};
    }
    for (const auto& sub : std::vector<std::shared_ptr<platform::View>>(view->subviews()))
      if (auto found = linkOnScreen(sub, text); found.first) return found;
    return {};
  }
};

TEST_P(DemoAddressesJourney, AboutsFollowOpensTheDemosTwitterPageInTheApplication) {
  ComposedApplication app(GetParam());
  app.launch();
  useExecutablesOpener();
  if (app.waitFor("Skip", 2)) {
    ASSERT_TRUE(app.tap("Skip"));
  }
  ASSERT_TRUE(app.tap("About")) << app.textsForMessage();
  ASSERT_TRUE(app.waitFor("Follow @kestroval")) << app.textsForMessage();
  ASSERT_TRUE(app.tap("Follow @kestroval"));
  expectPageShown(app, "@kestroval", "@kestroval has no tweets in the demo.", "demo-follow");
}

TEST_P(DemoAddressesJourney, TheGuidesFacebookShareOpensTheDemosSharePageInTheApplication) {
  ComposedApplication app(GetParam());
  exetest::openHarbourGuide(app);
  if (HasFatalFailure()) return;
  useExecutablesOpener();
  ASSERT_TRUE(app.openLink("kestroval://guide/101/share/"));
  ASSERT_TRUE(app.waitForScreen("ShareViewController")) << app.textsForMessage();
  ASSERT_TRUE(app.tap("Facebook")) << app.textsForMessage();
  expectPageShown(app, "Share on Facebook", "The demo's Facebook shares nothing from this page.", "demo-facebook-share");
}

TEST_P(DemoAddressesJourney, ATweetsHashTagOpensThePageOfItsTweets) {
  ComposedApplication app(GetParam());
  exetest::openHarbourGuide(app);
  if (HasFatalFailure()) return;
  useExecutablesOpener();
  ASSERT_TRUE(app.openLink("kestroval://guide/101/twitter/?hash=HarbourTech,harbourfest&username=harbourfest"));
  ASSERT_TRUE(app.waitForScreen("TwitterViewController")) << app.textsForMessage();
  // A tweet of the hash tag's page opens as a card, its tag a link.
  const std::string tweet = "Doors open at 8:30 at the Harbour Convention Centre. Badges at the north entrance! #HarbourTech";
  ASSERT_TRUE(app.waitFor(tweet, 20)) << app.textsForMessage();
  ASSERT_TRUE(app.tap(tweet));
  std::pair<std::shared_ptr<platform::WebView>, size_t> tag;
  ASSERT_TRUE(app.waitUntil([&] { return (tag = linkOnScreen(app.window(), "#HarbourTech")).first != nullptr; }, 20))
      << app.textsForMessage();
  const platform::Rect box = *tag.first->frameOfLinkAtIndex(tag.second);
  const platform::Rect onScreen = tag.first->convertRectToView(box, nullptr);
  ASSERT_TRUE(app.tapPoint(onScreen.midX(), onScreen.midY()));
  expectPageShown(app, "#HarbourTech", "Harbour Tech Festival", "demo-hashtag");
}

INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, DemoAddressesJourney,
                         ::testing::Values(ComposedApplication::Device::Phone, ComposedApplication::Device::Tablet),
                         [](const ::testing::TestParamInfo<ComposedApplication::Device>& info) {
                           return info.param == ComposedApplication::Device::Tablet ? "Tablet" : "Phone";
                         });

}  // namespace
