// The description row shared by the detail pages: which addresses act and when, the row height rule, and
// the cover that stays until the page has loaded.
#include <gtest/gtest.h>

#include "DetailsFixture.h"
#include "details/description/DescriptionLinkPolicy.h"
#include "details/description/DetailsDescriptionWebView.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/kit/Application.h"
#include "app/web/WebViewController.h"

namespace detailstest {
namespace {

using kestroval::DescriptionLinkAction;
using kestroval::DetailsDescriptionWebView;

// One address with the action expected for it in three situations: the page loading it by itself,
// a tap, and a tap while the guide sends web links to the outside browser.
struct LinkCase {
  const char* url;
  // The caller says whether the address is an application link; the policy gets it as an input. It
  // outranks the scheme, so an https address marked this way launches in the app and does not open
  // a web page.
  bool applicationLink;
  DescriptionLinkAction notTapped;
  DescriptionLinkAction tapped;
  DescriptionLinkAction tappedWithOutsideBrowser;
};

TEST(DescriptionLinkPolicy, ActsOnlyOnTapsAndNeverOnScriptsOrFiles) {
  using A = DescriptionLinkAction;
  // Schemes are matched without regard to case, and a space in front of "JavaScript:" does not
  // hide the script. Web addresses may load untapped, since a page brings in its own content that
  // way, whereas mail and phone addresses wait for a tap. A bare "booth.html" has no scheme and is
  // ignored throughout.
  const LinkCase cases[] = {
      {"kestroval://guide/7/poi/?id=3", true, A::Ignore, A::LaunchInApp, A::LaunchInApp},
      {"https://www.kestroval.example/guide/7/poi/3", true, A::Ignore, A::LaunchInApp, A::LaunchInApp},
      {"https://example.org/page", false, A::Load, A::OpenInWebPage, A::OpenOutside},
      {"HTTP://example.org/page", false, A::Load, A::OpenInWebPage, A::OpenOutside},
      {"mailto:info@example.org", false, A::Ignore, A::OpenOutside, A::OpenOutside},
      {"MailTo:info@example.org", false, A::Ignore, A::OpenOutside, A::OpenOutside},
      {"tel:+15550100", false, A::Ignore, A::OpenOutside, A::OpenOutside},
      {"javascript:alert(1)", false, A::Ignore, A::Ignore, A::Ignore},
      {" JavaScript:alert(1)", false, A::Ignore, A::Ignore, A::Ignore},
      {"file:///etc/passwd", false, A::Ignore, A::Ignore, A::Ignore},
      {"data:text/html,<b>x</b>", false, A::Ignore, A::Ignore, A::Ignore},
      {"about:blank", false, A::Load, A::Ignore, A::Ignore},
      {"booth.html", false, A::Ignore, A::Ignore, A::Ignore},
  };
  for (const auto& c : cases) {
    // The request starts as an untapped load and is then changed one flag at a time, so the last
    // check is a tap with the outside browser on.
    kestroval::DescriptionLinkRequest request{c.url, false, c.applicationLink, false};
    EXPECT_EQ(kestroval::decideDescriptionLink(request), c.notTapped) << c.url << " loaded";
    request.tapped = true;
    EXPECT_EQ(kestroval::decideDescriptionLink(request), c.tapped) << c.url << " tapped";
    // Only the plain web addresses change their answer here, from the in-app page to the outside;
    // application links still stay in the app.
    request.defaultBrowser = true;
    EXPECT_EQ(kestroval::decideDescriptionLink(request), c.tappedWithOutsideBrowser) << c.url << " tapped, outside";
  }
}

TEST(DescriptionRowHeight, ShortPagesGetTheirOffsetAndLongOnesTheirFittedHeight) {
  struct Case {
    double fitted, offset, screen, row;
  };
  // The padded offset is offset + 15. When it and the fitted height together stay below the
  // screen's height, the row takes the padded offset, otherwise the fitted height. So 120 + 115 =
  // 235 gives 115, while 420 + 415 = 835 gives 420. The third and fourth rows sit on either side
  // of the limit: a sum equal to the screen already counts as long.
  const Case cases[] = {
      {120, 100, 568, 115},  // 235 < 568
      {420, 400, 568, 420},  // 835 >= 568
      {276, 277, 568, 276},  // 276 + 292 = 568 is not below the screen
      {276, 276, 568, 291},  // 567
      {1, 0, 568, 15},       // an empty page
  };
  for (const auto& c : cases)
    EXPECT_EQ(DetailsDescriptionWebView::rowHeightFor(c.fitted, c.offset, c.screen), c.row)
        << c.fitted << " " << c.offset;
}

class DescriptionViewTest : public DetailsFixture {
 protected:
  // Pushes a new host screen and loads the description in a view on it. The host is set and the
  // finish callback attached before the load starts, so neither can be missed, and the main loop
  // is pumped so that the load has ended on return. A guide must be open first. A second call
  // pushes another host on top, and the host field then names the newer one.
  std::shared_ptr<DetailsDescriptionWebView> load(const std::string& description) {
    host = std::make_shared<apptest::TestScreen>("Host");
    main->pushViewControllerAnimated(host, false);
    auto view = DetailsDescriptionWebView::create(320, 30);
    view->setHostController(host);
    view->onDidFinishLoad = [this](DetailsDescriptionWebView&) { ++finished; };
    host->view()->addSubview(view);
    view->loadDescription(description, DetailsDescriptionWebView::Wrapping::Div);
    support::pumpMainLoop();
    return view;
  }
  // Returns the application's own list by reference, so it grows as addresses are opened. The
  // application object is shared, so cases compare against the size taken beforehand and do not
  // expect an empty list.
  static const std::vector<std::string>& opened() { return platform::Application::sharedApplication().openedURLs(); }

  std::shared_ptr<apptest::TestScreen> host;
  // Counts finished loads; one load must report exactly once.
  int finished = 0;
};

// Five links, one of each kind: application, mail, phone, web and script. The cases below tap them
// by address, so a changed address here has to be changed there too.
const char* const kLinks =
    "<p>Visit <a href=\"kestroval://guide/7/schedule\">the talks</a>, write to <a href=\"mailto:hi@example.org\">us</a>, "
    "call <a href=\"tel:5550100\">the desk</a>, read <a href=\"https://example.org/more\">more</a> or "
    "<a href=\"javascript:alert(1)\">this</a>.</p>";

TEST_F(DescriptionViewTest, LoadingLaunchesNothingAndUncoversThePage) {
  openGuide();
  const size_t before = opened().size();
  auto view = load(kLinks);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(opened().size(), before) << "a load opens nothing";
  EXPECT_EQ(main->topViewController(), host) << "a load launches no application link";
  ASSERT_EQ(view->links().size(), 5u);
  auto cover = view->hiddenView();
  // By the end of the load the view has already let go of its cover, though the cover may still be
  // fading among the subviews. That is why the loop runs for a second before the subviews are
  // checked: a cover left behind at alpha 0 would be invisible but still there.
  ASSERT_TRUE(cover == nullptr) << "the cover is handed to its fade";
  support::runMainLoopFor(1);
  for (const auto& sub : view->subviews()) EXPECT_NE(sub->alpha(), 0) << "the faded cover is removed";
}

TEST_F(DescriptionViewTest, LoadsThatAreNotTapsActOnNothing) {
  openGuide();
  auto view = load("<p>x</p>");
  const size_t before = opened().size();
  // These addresses would all act if they were tapped. Loaded without a tap they must be refused,
  // and the refusal must not replace the description already shown.
  for (const char* address : {"mailto:hi@example.org", "tel:5550100", "kestroval://guide/7/schedule"}) {
    view->loadRequest(address);
    support::pumpMainLoop();
  }
  EXPECT_EQ(opened().size(), before);
  EXPECT_EQ(main->topViewController(), host);
  EXPECT_NE(view->pageText().find("x"), std::string::npos) << "the description stays";
}

TEST_F(DescriptionViewTest, TappedLinksActEachTheirWay) {
  openGuide();
  auto view = load(kLinks);
  const size_t before = opened().size();
  // Four taps but only two openings: the script and the file address are dropped, and the mail and
  // phone addresses arrive in the order tapped.
  view->tapLink("mailto:hi@example.org");
  view->tapLink("tel:5550100");
  view->tapLink("javascript:alert(1)");
  view->tapLink("file:///etc/passwd");
  support::pumpMainLoop();
  ASSERT_EQ(opened().size(), before + 2);
  EXPECT_EQ(opened()[before], "mailto:hi@example.org");
  EXPECT_EQ(opened()[before + 1], "tel:5550100");
  EXPECT_EQ(main->topViewController(), host);

  view->tapLink("https://example.org/more");
  // The web page is pushed with an animation, so the loop runs on until the new screen is on top.
  support::runMainLoopFor(1);
  auto page = std::dynamic_pointer_cast<kestroval::WebViewController>(main->topViewController());
  ASSERT_TRUE(page) << "a web link opens the in-app web page";
  EXPECT_EQ(page->launchParams().at("dataSource"), "https://example.org/more");
  EXPECT_EQ(page->launchParams().at("title"), platform::localizedString("EXTERNAL_LINK"));
  // Goes back without animation, so the host is on top again before the next link is tapped.
  main->popViewControllerAnimated(false);

  view->tapLink("kestroval://guide/7/schedule");
  support::runMainLoopFor(1);
  // With no screen on top the name compares as empty, so the check fails with a message and does
  // not crash on a null pointer.
  EXPECT_EQ(topScreen() ? topScreen()->name() : "", "ScheduleViewController");
  EXPECT_NE(view->pageText().find("Visit"), std::string::npos) << "the description itself stays";
}

TEST_F(DescriptionViewTest, TheGuidesOutsideBrowserOptionSendsWebLinksOut) {
  // The option has to be set before the guide is opened, because opening is what writes the
  // builder's content.
  builder.option("defaultBrowserOpen", "1");
  openGuide();
  auto view = load(kLinks);
  view->tapLink("https://example.org/more");
  support::pumpMainLoop();
  // Stops the case here if nothing was opened, since back() on an empty list is undefined.
  ASSERT_FALSE(opened().empty());
  EXPECT_EQ(opened().back(), "https://example.org/more");
  EXPECT_EQ(main->topViewController(), host);
}

TEST_F(DescriptionViewTest, TheRowTakesItsMeasuredHeight) {
  openGuide();
  auto shortView = load("<p>One line.</p>");
  const double fitted = shortView->contentHeight();
  EXPECT_GT(fitted, 0);
  // The text is far shorter than the screen, so the row gets the padded offset, and for this page
  // the offset equals the fitted height. The next check shows that measuring also resizes the view
  // itself.
  EXPECT_EQ(shortView->measureRowHeight(568), fitted + DetailsDescriptionWebView::kOffsetPadding);
  EXPECT_EQ(shortView->frame().size.height, fitted + DetailsDescriptionWebView::kOffsetPadding);

  std::string longText;
  // Sixty paragraphs make the page taller than the 568 screen, so the sum can no longer stay below
  // it and the row takes the fitted height with no padding.
  for (int i = 0; i < 60; ++i) longText += "<p>A paragraph of the exhibitor's story that wraps over a line or two.</p>";
  auto longView = load(longText);
  EXPECT_EQ(longView->measureRowHeight(568), longView->contentHeight());
  EXPECT_GT(longView->contentHeight(), 568);
}

TEST_F(DescriptionViewTest, AnEmptyDescriptionSaysSoWithoutTheWrapper) {
  // An empty description returns the localized notice alone, even though the div wrapping was
  // asked for.
  EXPECT_EQ(DetailsDescriptionWebView::descriptionHTML("", DetailsDescriptionWebView::Wrapping::Div, false),
            platform::localizedString("NO_DESC_PROVIDED"));
  EXPECT_EQ(DetailsDescriptionWebView::descriptionHTML("<b>x</b>", DetailsDescriptionWebView::Wrapping::Div, false),
            "<div><b>x</b></div>");
  EXPECT_EQ(DetailsDescriptionWebView::descriptionHTML("<b>x</b>", DetailsDescriptionWebView::Wrapping::Div, true),
            "<div class=\"ipad\"><b>x</b></div>");
  // The tablet flag only adds a class to the wrapper, so without a wrapper it has no effect.
  EXPECT_EQ(DetailsDescriptionWebView::descriptionHTML("<b>x</b>", DetailsDescriptionWebView::Wrapping::None, true),
            "<b>x</b>");
}

}  // namespace
}  // namespace detailstest
