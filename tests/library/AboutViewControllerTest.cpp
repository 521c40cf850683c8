// The about screen in its standard and enterprise layouts, and where each of its rows leads.
#include <gtest/gtest.h>

#include "app/routing/RouterFixture.h"
#include "library/AboutScreenSeams.h"
#include "library/AboutViewController.h"
#include "library/GuideLibraryInstaller.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Application.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/ScrollView.h"
#include "platform/kit/Touches.h"
#include "support/KeptSnapshot.h"
#include "ui/KTButtonTable.h"

namespace apptest {
namespace {

using kestroval::AboutViewController;

// The maker's details as Info.plist entries; the expected texts in the tests below are taken from
// here. Shown and used values differ on purpose: the mail row shows the comments address but
// writes to the team address, and the telephone row shows a formatted number but dials plain
// digits. A test that mixes up two keys therefore fails.
const std::string kMaker =
    "<key>CFBundleVersion</key><string>417</string>"
    "<key>CFBundleShortVersionString</key><string>3.2</string>"
    "<key>KTMakerCommentsEmail</key><string>comments@maker.example</string>"
    "<key>KTMakerMailRecipient</key><string>team@maker.example</string>"
    "<key>KTMakerPhoneDisplay</key><string>+1 (555) 010-0199</string>"
    "<key>KTMakerPhoneDial</key><string>15550100199</string>"
    "<key>KTMakerFacebookPageId</key><string>4242</string>"
    "<key>KTMakerFacebookPageURL</key><string>https://m.facebook.com/maker</string>"
    "<key>KTMakerTwitterHandle</key><string>maker</string>"
    "<key>KTMakerSiteDisplay</key><string>www.maker.example</string>"
    "<key>KTMakerSiteURL</key><string>https://www.maker.example/</string>";

// Keeps the table's order, so comparing the result with a list checks the number of rows and their
// sequence as well as their texts.
std::vector<std::string> titlesOf(const kestroval::KTButtonTable& table) {
  std::vector<std::string> titles;
  for (const auto& row : table.entries()) titles.push_back(row->title());
  return titles;
}

class AboutViewControllerTest : public RouterFixture {
 protected:
  // The settings are in place before a test body creates its screen. A test that needs another
  // layout sets them again before it calls showAbout.
  AboutViewControllerTest() { useBuildSettings(kMaker); }
  // Follows the order of a launch: create, hand over the parameters, then push. The push is not
  // animated, so the caller can look at the screen at once.
  std::shared_ptr<AboutViewController> showAbout(const kestroval::KTParameters& parameters = {}) {
    auto about = AboutViewController::create();
    about->setupWithParameters(parameters);
    main->pushViewControllerAnimated(about, false);
    return about;
  }
  static std::vector<std::string> opened() { return platform::Application::sharedApplication().openedURLs(); }
};

TEST_F(AboutViewControllerTest, StandardLayoutListsTheMakersContactsAndTheVersion) {
  auto about = showAbout();
  EXPECT_EQ(about->versionLabel()->text(), "3.2");
  EXPECT_EQ(titlesOf(*about->contactTable()), (std::vector<std::string>{"comments@maker.example", "+1 (555) 010-0199"}));
  EXPECT_EQ(titlesOf(*about->supportTable()), (std::vector<std::string>{"Follow @maker", "Kestroval on Facebook"}));
  // Both social rows need an icon and no cover; the row's title in the message tells which one
  // failed.
  for (const auto& row : about->supportTable()->entries()) {
    EXPECT_TRUE(row->icon()) << row->title();
    EXPECT_FALSE(row->hasCover()) << row->title();
  }
  EXPECT_EQ(titlesOf(*about->versionTable()), std::vector<std::string>{platform::localizedString("VERSION")});
  // The build number belongs in the row's second subtitle, while the label above shows the short
  // version, 3.2. The row is information only and so has no action.
  EXPECT_EQ(about->versionTable()->entries()[0]->subtitle2(), "417");
  EXPECT_FALSE(about->versionTable()->entries()[0]->hasAction());
  EXPECT_EQ(titlesOf(*about->webTable()), std::vector<std::string>{"www.maker.example"});
  // Both layouts' views exist, but just the one in use hangs in the scroll view, and the content
  // size follows that one.
  EXPECT_EQ(about->mainView()->superview().get(), about->scrollView().get());
  EXPECT_FALSE(about->enterpriseView()->superview());
  EXPECT_EQ(about->scrollView()->contentSize(), about->mainView()->frame().size);
  // The tables do not scroll themselves, which leaves a drag over their rows to the surrounding
  // scroll view.
  for (const auto& table : {about->contactTable(), about->supportTable(), about->versionTable(), about->webTable()}) {
    EXPECT_EQ(table->rowHeight(), AboutViewController::kRowHeight);
    EXPECT_FALSE(table->isScrollEnabled());
  }
  // Layout is forced first so that the kept picture shows final positions.
  window->layoutIfNeeded();
  auto shot = window->snapshot();
  ASSERT_TRUE(shot);
  support::keepSnapshot(*shot, "about-standard.png");
}

// Shown in less height than its rows take (a short popup, a phone), the screen fills what it is given and
// scrolls there, so that a drag brings its last row, the maker's site, into view; its blocks keep the
// heights of their rows, and it states the height of all of them for a popup to take.
TEST_F(AboutViewControllerTest, ShownShorterThanItsRowsItScrollsToTheMakersSite) {
  auto about = showAbout();
  window->layoutIfNeeded();
  const platform::Size content = about->mainView()->frame().size;
  EXPECT_EQ(about->preferredContentSize(), content);
  // The block is one row high plus 2 points, even when the screen has less room than its content.
  EXPECT_EQ(about->webTable()->frame().size.height, kestroval::KTButtonTable::kRowHeight + 2) << "the last block keeps its row's height";
  EXPECT_NEAR(about->webTable()->frame().maxY() + 20, content.height, 0.5) << "the content ends under the last block";
  // The view now covers 64 to 364 from the top of the window, and the check below makes sure that
  // the content is taller than these 300 points; otherwise there would be nothing to scroll.
  about->view()->setFrame(platform::Rect(0, 64, 320, 300));
  auto scroll = about->scrollView();
  EXPECT_EQ(scroll->bounds().size.height, 300);
  ASSERT_GT(content.height, 300);
  // The finger starts at 334, inside the view, and moves up 270 points to its top edge. The main
  // loop then runs on so that any movement after the release can finish.
  platform::Touches::drag(*window, {160, 334}, {160, 64});
  support::runMainLoopFor(2);
  // Where the drag left the last block is not checked; it is kept for the failure message below.
  const platform::Rect site = about->webTable()->convertRectToView(about->webTable()->bounds(), about->view().get());
  EXPECT_GT(scroll->contentOffset().y, 0) << "a drag scrolls it";
  // Content height less visible height is the furthest offset that still fills the view: content
  // of 500 points would give 200.
  scroll->setContentOffset({0, content.height - 300});
  // Converted into the view's own coordinates, since the block's frame is relative to its parent
  // and says nothing about what is visible.
  const platform::Rect end = about->webTable()->convertRectToView(about->webTable()->bounds(), about->view().get());
  EXPECT_TRUE(about->view()->bounds().containsRect(end)) << end.origin.y << "+" << end.size.height << " (after the drag "
                                                         << site.origin.y << ")";
}

// The captions over the Twitter and Facebook rows name them in the rows' order (Twitter first), on one
// line that ends above the rows and leaves no caption over the other's row.
TEST_F(AboutViewControllerTest, TheSocialCaptionsFollowTheRowsOrder) {
  auto about = showAbout();
  auto follow = about->followUsLabel()->frame();
  auto like = about->likeUsLabel()->frame();
  // Equal tops put both captions on one line; the next check keeps the first one wholly to the
  // left of the second.
  EXPECT_EQ(follow.origin.y, like.origin.y);
  EXPECT_LE(follow.maxX(), like.minX());
  EXPECT_EQ(follow.minX(), about->supportTable()->frame().minX());
  EXPECT_LE(like.maxY(), about->supportTable()->frame().minY());
  EXPECT_LE(like.maxX(), about->supportTable()->frame().maxX());
}

TEST_F(AboutViewControllerTest, EnterpriseLayoutShowsTheDescriptionAndTheVersionOnly) {
  // The presence of this one additional setting is what selects the enterprise layout; the maker's
  // settings are passed along with it.
  useBuildSettings(kMaker + "<key>KTDefaultStoreCategory</key><integer>12</integer>");
  auto about = showAbout();
  EXPECT_FALSE(about->mainView()->superview());
  EXPECT_EQ(about->enterpriseView()->superview().get(), about->scrollView().get());
  EXPECT_EQ(titlesOf(*about->entVersionTable()), std::vector<std::string>{platform::localizedString("VERSION")});
  EXPECT_EQ(about->entVersionTable()->entries()[0]->subtitle2(), "417");
  EXPECT_EQ(about->contactTable()->count(), 0u) << "no standard rows";
  const auto text = about->entDescrip()->frame();
  // A height of 0 leaves only the width as a limit, so the text's frame must be as tall as its
  // wrapped lines need.
  EXPECT_EQ(text.size.height, about->entDescrip()->sizeThatFits({AboutViewController::kEnterpriseTextWidth, 0}).height);
  // The version table follows the text at a distance of 20 points: text that starts at 10 and is
  // 100 high puts the table at 130.
  EXPECT_EQ(about->entVersionTable()->frame().origin.y, text.origin.y + text.size.height + 20);
  // The size is spoiled deliberately. Only then does the check after the push and pop prove that
  // the screen sets it again when it reappears, and not merely that it was left alone.
  about->scrollView()->setContentSize({1, 1});
  main->pushViewControllerAnimated(std::make_shared<TestScreen>("Next"), false);
  main->popViewControllerAnimated(false);
  EXPECT_EQ(about->scrollView()->contentSize(), about->enterpriseView()->frame().size) << "after reappearing";
  window->layoutIfNeeded();
  auto shot = window->snapshot();
  ASSERT_TRUE(shot);
  support::keepSnapshot(*shot, "about-enterprise.png");
}

TEST_F(AboutViewControllerTest, ATitleParameterLeavesTheLogo) {
  // The link's title must not replace the picture in the navigation bar: the title stays empty and
  // the title view is still an image view.
  auto about = showAbout({{"title", "Kestroval"}});
  EXPECT_EQ(about->title(), "");
  EXPECT_TRUE(std::dynamic_pointer_cast<platform::ImageView>(about->navigationItem()->titleView()));
}

TEST_F(AboutViewControllerTest, AnEmptyContextMenuRemovesTheRightButton) {
  // Set before the screen is shown, because the button is decided from the menu by the time
  // showAbout returns.
  drawer->empty = true;
  EXPECT_FALSE(showAbout()->navigationItem()->rightBarButtonItem());
}

TEST_F(AboutViewControllerTest, MailRowComposesToTheMakerOrSaysThereIsNoAccount) {
  auto about = showAbout();
  about->contactTable()->entries()[0]->performObjectLinkSelector();
  auto alert = platform::AlertView::visibleAlertView();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "Please Setup Email Account on Device");
  // The first alert is closed so that it does not linger into the second half, where mail can be
  // sent and the same row must present a composer.
  alert->dismissWithClickedButtonIndexAnimated(0, false);

  platform::MailComposeViewController::setCanSendMail(true);
  about->contactTable()->entries()[0]->performObjectLinkSelector();
  auto composer = std::dynamic_pointer_cast<platform::MailComposeViewController>(main->presentedViewController());
  ASSERT_TRUE(composer);
  // The team address, not the comments address that the row shows.
  EXPECT_EQ(composer->toRecipients(), std::vector<std::string>{"team@maker.example"});
  EXPECT_EQ(composer->subject(), "");
  EXPECT_EQ(composer->messageBody(), "Hello Kestroval Team,");
  EXPECT_FALSE(composer->isBodyHTML());
  // Cancelling must also take the composer off the screen; the main loop is run so that the
  // dismissal can finish.
  composer->finishWithResult(platform::MailComposeResult::Cancelled);
  support::runMainLoopFor(1);
  EXPECT_FALSE(main->presentedViewController());
}

// One row to tap and the address it must open. The table and row numbers index the lists on the
// screen, so a change in the rows' order has to be followed here.
struct RowLink {
  // Becomes part of the test's name, so it has to be unique and made of letters, digits or
  // underscores.
  const char* name;
  bool facebookInstalled;
  size_t table;  // 0 contact, 1 support, 2 web
  size_t row;
  std::string opened;
};

class AboutRowLinkTest : public AboutViewControllerTest, public ::testing::WithParamInterface<RowLink> {};

TEST_P(AboutRowLinkTest, RowsOpenTheirLinksOutside) {
  const auto& link = GetParam();
  // Registering the scheme stands in for an installed Facebook application. It comes before the
  // tap, since the row chooses between the application's address and the web page by it.
  if (link.facebookInstalled) platform::Application::sharedApplication().registerOpenableScheme("fb");
  auto about = showAbout();
  const std::shared_ptr<kestroval::KTButtonTable> tables[] = {about->contactTable(), about->supportTable(),
                                                              about->webTable()};
  tables[link.table]->entries()[link.row]->performObjectLinkSelector();
  // Comparing the whole list also catches a tap that opens two addresses.
  EXPECT_EQ(opened(), std::vector<std::string>{link.opened});
}

// The same Facebook row appears twice, with and without its application, to cover both ways it can
// lead.
INSTANTIATE_TEST_SUITE_P(
    Table, AboutRowLinkTest,
    ::testing::Values(RowLink{"Telephone", false, 0, 1, "tel://15550100199"},
                      RowLink{"FacebookApplication", true, 1, 1, "fb://profile/4242"},
                      RowLink{"FacebookWithoutItsApplication", false, 1, 1, "https://m.facebook.com/maker"},
                      RowLink{"WebSite", false, 2, 0, "https://www.maker.example/"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AboutViewControllerTest, TwitterRowFollowsTheMakerThroughTheFeedsHelper) {
  std::vector<std::string> followed;
  // A recorder takes the place of the helper, so the test sees just the name that the row hands
  // over. That name is the bare handle, although the row's title puts an @ before it.
  kestroval::AboutScreenSeams::shared().followUserOnTwitter = [&](const std::string& name) { followed.push_back(name); };
  showAbout()->supportTable()->entries()[0]->performObjectLinkSelector();
  EXPECT_EQ(followed, std::vector<std::string>{"maker"});
}

TEST_F(AboutViewControllerTest, TheLibraryMakesTheAboutLinkReachable) {
  // Installing the library is what makes the router know the link, so it has to come before the
  // launch.
  kestroval::installGuideLibrary();
  router().launchUrlString("kestroval://guide/0/about?title=Kestroval");
  auto about = std::dynamic_pointer_cast<AboutViewController>(main->topViewController());
  ASSERT_TRUE(about);
  // The title still arrives among the launch parameters; the screen keeps it there but does not
  // display it.
  EXPECT_EQ(about->launchParams(), (kestroval::KTParameters{{"title", "Kestroval"}}));
  EXPECT_EQ(about->title(), "") << "the logo stays the title";
}

}  // namespace
}  // namespace apptest
