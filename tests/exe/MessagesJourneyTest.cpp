// The organiser's messages and the news feeds as a visitor meets them in the application the executable
// composes: the inbox badge on the home (or the tablet's left menu), an inbox, a message read and marked
// unread again, a feed item opened from the guide's "More" folder, and where feeds may come from.
#include <gtest/gtest.h>

#include "SearchHint.h"
#include "app/routing/KTScreenRegistry.h"
#include "data/Database.h"
#include "data/SQLManager.h"
#include "feeds/messages/MessageDetailsViewController.h"
#include "feeds/messages/MessagesViewController.h"
#include "fake-service/FakeService.h"
#include "feeds/rss/RssDetailsViewController.h"
#include "app/web/WebViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URLHostAliases.h"
#include "platform/kit/TextView.h"
#include "platform/kit/WebView.h"
#include "platform/kit/Button.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/ScreenText.h"
#include "platform/kit/Touches.h"
#include "platform/kit/Window.h"
#include "support/composed/ComposedApplication.h"
#include "support/composed/ShownScreen.h"

namespace {

using support::ComposedApplication;

class MessagesJourney : public ::testing::TestWithParam<ComposedApplication::Device> {
 protected:
  ComposedApplication app{GetParam()};

  // beforeLaunch may change the installed guide's files.
  void openTheGuide(const std::function<void()>& beforeLaunch = {}) {
    ASSERT_TRUE(app.installDemoGuide("harbourfest"));
    if (beforeLaunch) beforeLaunch();
    app.launch();
    ASSERT_TRUE(kestroval::KTScreenRegistry::sharedRegistry().hasScreen("MessagesViewController"));
    ASSERT_TRUE(kestroval::KTScreenRegistry::sharedRegistry().hasScreen("RssViewController"));
    if (!app.isTablet()) {
      ASSERT_TRUE(app.tap("Skip")) << app.textsForMessage();
    }
    ASSERT_TRUE(app.tap("Harbour Tech Festival")) << app.textsForMessage();
    ASSERT_TRUE(app.waitForScreen(app.isTablet() ? "SplitViewController" : "MenuViewController")) << app.textsForMessage();
    ASSERT_TRUE(app.waitFor("More")) << app.textsForMessage();
    if (!app.isTablet()) {
      ASSERT_NO_FATAL_FAILURE(exetest::closeTheSearchHintIfItCame(app));
    }
  }
  // A home icon by its caption (the icon above the caption takes the tap), or a left-menu row.
  void openItem(const std::string& name) {
    if (app.isTablet()) {
      ASSERT_TRUE(app.tap(name)) << app.textsForMessage();
      return;
    }
    auto caption = platform::ScreenText::find(name);
    ASSERT_TRUE(caption) << app.textsForMessage();
    ASSERT_TRUE(app.tapPoint(caption->visibleFrame.midX(), caption->visibleFrame.minY() - 30));
  }
  // The phone's inbox icon is on the home grid's second page.
  void openInbox() {
    if (!app.isTablet()) {
      platform::Touches::drag(*app.window(), {280, 300}, {40, 300});
      app.passTime(1);
    }
    openItem("Messages");
  }
  // A feed's row of the "More" folder ("News", "Pictures"), from the home's folder or the tablet's left menu.
  void openNewsFromMore(const std::string& feed = "News") {
    if (app.isTablet()) {
      ASSERT_TRUE(app.tap("More")) << app.textsForMessage();
      ASSERT_TRUE(app.waitFor(feed)) << app.textsForMessage();
      ASSERT_TRUE(app.tap(feed)) << app.textsForMessage();
    } else {
      openItem("More");
      ASSERT_TRUE(app.waitFor(feed)) << app.textsForMessage();
      app.passTime(1);
      openItem(feed);
    }
    ASSERT_TRUE(app.waitForScreen("RssViewController")) << app.textsForMessage();
  }
  // The colour a person sees at a point of a picture a web view draws (fractions of its frame).
  platform::Color seenInPicture(const platform::WebView& web, const platform::Rect& frame, double x, double y) {
    auto shot = app.capture();
    const platform::Point point = web.convertPointToView({frame.minX() + x * frame.size.width, frame.minY() + y * frame.size.height}, nullptr);
    return shot->colorAtPixel(int(point.x * shot->scale()), int(point.y * shot->scale()));
  }
  // The installed guide's "News" menu row names this feed address; without allowed domains the guide
  // names none.
  static void pointTheNewsAt(const std::string& feed, bool keepAllowedDomains) {
    kestroval::Database guide((platform::Sandbox::documents() / "harbourfest" / "guide.db").string());
    ASSERT_TRUE(guide.open(kestroval::Database::OpenMode::ReadWrite));
    const std::string link = "kestroval://guide/101/rss/?title=News&dataSource=" + platform::percentEncodeUnreserved(feed);
    ASSERT_TRUE(guide.executeUpdate("UPDATE kestroval_menuitem SET url = ? WHERE name = ?", {link, std::string("News")}));
    ASSERT_EQ(guide.changes(), 1);
    if (!keepAllowedDomains) {
      ASSERT_TRUE(guide.executeUpdate("DELETE FROM kestroval_options WHERE key = ?", {std::string("allowedDomains")}));
      ASSERT_EQ(guide.changes(), 1);
    }
  }
  // An address off the guide's domains that still reaches the demo (through its socket), so that a refusal
  // is the rule's own and never the network's.
  std::string offTheGuidesDomains(const std::string& path) {
    platform::setURLHostSocket("offsite.example", platform::urlHostSocketFor(app.service().baseURL()));
    return "http://offsite.example/" + path;
  }
  static int unread(const std::string& inbox) {
    return kestroval::SQLManager::sharedSQLManager().getUnreadMessageCountForInbox(inbox);
  }
};

TEST_P(MessagesJourney, AMessageIsReadMarkedUnreadAgainAndFoundUnderUnread) {
  openTheGuide();
  // The guide's poller has fetched both inboxes at once.
  ASSERT_TRUE(app.waitUntil([] { return unread("1") == 4 && unread("2") == 2; })) << unread("1");
  openInbox();
  ASSERT_TRUE(app.waitForScreen("MessagesViewController")) << app.textsForMessage();
  ASSERT_TRUE(app.waitFor("Lunch is served")) << app.textsForMessage();
  EXPECT_TRUE(app.shows("(4)")) << app.textsForMessage();
  EXPECT_TRUE(app.shows("Empty message.")) << app.textsForMessage();
  auto list = support::shownScreenIn<kestroval::MessagesViewController>(app.window());
  ASSERT_TRUE(list);
  EXPECT_TRUE(app.waitUntil([&] { return !list->reloading(); }));

  ASSERT_TRUE(app.tap("Lunch is served")) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen("MessageDetailsViewController")) << app.textsForMessage();
  EXPECT_TRUE(app.waitFor("Lunch is served")) << app.textsForMessage();
  EXPECT_EQ(unread("1"), 3);
  auto message = support::shownScreenIn<kestroval::MessageDetailsViewController>(app.window());
  ASSERT_TRUE(message);
  EXPECT_EQ(message->msgTextView()->text(), "Lunch is served on the terrace until 14:00. Vegetarian dishes are on the left.");
  auto button = message->readStatusButton();
  auto middle = button->convertPointToView({button->bounds().midX(), button->bounds().midY()}, nullptr);
  ASSERT_TRUE(app.tapPoint(middle.x, middle.y));
  app.passTime(1);
  EXPECT_EQ(message->readStatus(), 0);
  EXPECT_EQ(unread("1"), 4);

  list->navigationController()->popViewControllerAnimated(true);
  app.passTime(1);
  ASSERT_TRUE(app.waitForScreen("MessagesViewController")) << app.textsForMessage();
  ASSERT_TRUE(app.tap("Unread")) << app.textsForMessage();
  EXPECT_TRUE(app.waitFor("Unread Messages")) << app.textsForMessage();
  EXPECT_TRUE(app.shows("Lunch is served")) << app.textsForMessage();
  EXPECT_EQ(list->messages().size(), 4u);
}

TEST_P(MessagesJourney, AnInboxLinkFromOutsideOpensTheMessageItNames) {
  openTheGuide();
  ASSERT_TRUE(app.waitUntil([] { return unread("2") == 2; }));
  ASSERT_TRUE(app.openLink("kestroval://guide/101/messages/?i=2&m=10105&title=Alerts"));
  ASSERT_TRUE(app.waitForScreen("MessageDetailsViewController")) << app.textsForMessage();
  EXPECT_TRUE(app.waitFor("Strong wind warning")) << app.textsForMessage();
  auto message = support::shownScreenIn<kestroval::MessageDetailsViewController>(app.window());
  ASSERT_TRUE(message);
  EXPECT_EQ(message->msgTextView()->text(), "The outdoor stage closes at 16:00 today because of the wind.");
  EXPECT_EQ(unread("2"), 1);
}

TEST_P(MessagesJourney, AFeedItemOpensFromTheMoreFolder) {
  openTheGuide();
  openNewsFromMore();
  ASSERT_TRUE(app.waitFor("Tall ships arrive for the opening parade", 15)) << app.textsForMessage();
  EXPECT_TRUE(app.shows("Welcome to the harbour festival")) << app.textsForMessage();
  ASSERT_TRUE(app.tap("Tall ships arrive for the opening parade")) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen("RssDetailsViewController")) << app.textsForMessage();
  auto item = support::shownScreenIn<kestroval::RssDetailsViewController>(app.window());
  ASSERT_TRUE(item);
  EXPECT_TRUE(app.waitUntil([&] {
    return item->descriptionWebView()->pageText().find("Six tall ships moored at the north quay this afternoon.") !=
           std::string::npos;
  })) << item->descriptionWebView()->pageText();
  // The page is the allow-listed description: its links are kept, nothing else of the feed's markup.
  EXPECT_NE(item->descriptionWebView()->pageData().find("href=\"mailto:harbour@kestroval-demo.example\""), std::string::npos);
}

// The Pictures feed's item shows its picture on its page, drawn where it stands above the item's sentence,
// fetched from the demo's feed host through its socket; the item's own link, the picture itself, shows it
// too instead of a white page.
TEST_P(MessagesJourney, AFeedItemShowsItsPictureAndItsFullStoryToo) {
  openTheGuide();
  openNewsFromMore("Pictures");
  ASSERT_TRUE(app.waitFor("Sunset over the marina", 15)) << app.textsForMessage();
  ASSERT_TRUE(app.tap("Sunset over the marina")) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen("RssDetailsViewController")) << app.textsForMessage();
  auto item = support::shownScreenIn<kestroval::RssDetailsViewController>(app.window());
  ASSERT_TRUE(item);
  auto page = item->descriptionWebView();
  using State = platform::WebPagePictures::State;
  ASSERT_TRUE(app.waitUntil([&] {
    auto pictures = page->pagePictures();
    return pictures.size() == 1 && pictures[0].state != State::Loading;
  }));
  app.settle();
  auto pictures = page->pagePictures();
  ASSERT_EQ(pictures.at(0).state, State::Shown) << pictures[0].address;
  EXPECT_EQ(pictures[0].address, "http://feeds.kestroval-demo.example/feeds/picture-1.png");
  ASSERT_TRUE(pictures[0].frame);
  EXPECT_EQ(pictures[0].frame->size, (platform::Size{300, 187.5})) << "the tag's width, the picture's proportions";
  EXPECT_NE(page->pageText().find("The last light on the masts."), std::string::npos) << page->pageText();
  EXPECT_GT(page->contentHeight(), pictures[0].frame->maxY()) << "the sentence stands below the picture";
  // Seen on the screen: the evening sky above the water.
  const platform::Color sky = seenInPicture(*page, *pictures[0].frame, 0.1, 0.1);
  const platform::Color water = seenInPicture(*page, *pictures[0].frame, 0.1, 0.9);
  EXPECT_GT(sky.blue(), 0.85) << sky.red() << " " << sky.green() << " " << sky.blue();
  EXPECT_LT(sky.red(), 0.7);
  EXPECT_LT(water.red(), 0.2) << water.red() << " " << water.green() << " " << water.blue();
  EXPECT_GT(water.blue(), 0.5);
  EXPECT_LT(water.blue(), 0.7);

  // The full story is the picture itself: shown, not a white page.
  ASSERT_TRUE(app.tap("Open Full Story")) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen("WebViewController")) << app.textsForMessage();
  auto story = support::shownScreenIn<kestroval::WebViewController>(app.window());
  ASSERT_TRUE(story);
  auto web = story->webView();
  ASSERT_TRUE(app.waitUntil([&] {
    auto shown = web->pagePictures();
    return !web->isLoading() && shown.size() == 1 && shown[0].state != State::Loading;
  })) << web->requestURL();
  app.settle();
  EXPECT_EQ(web->mimeType(), "image/png");
  auto whole = web->pagePictures();
  ASSERT_EQ(whole.at(0).state, State::Shown);
  ASSERT_TRUE(whole[0].frame);
  EXPECT_EQ(whole[0].frame->size.height, whole[0].frame->size.width * 200 / 320);
  EXPECT_EQ(web->alpha(), 1);
  const platform::Color storySky = seenInPicture(*web, *whole[0].frame, 0.1, 0.1);
  EXPECT_GT(storySky.blue(), 0.85) << storySky.red() << " " << storySky.green() << " " << storySky.blue();
  EXPECT_LT(storySky.red(), 0.7);
}

// A guide that names no allowed domains shows the plain http feed its menu names on any host: here the
// demo service's own bare address.
TEST_P(MessagesJourney, AGuideWithoutAllowedDomainsShowsItsMenusPlainFeedFromAnyHost) {
  openTheGuide([&] { pointTheNewsAt(app.service().baseURL() + "feeds/harbour-news.xml", false); });
  openNewsFromMore();
  ASSERT_TRUE(app.waitFor("Tall ships arrive for the opening parade", 15)) << app.textsForMessage();
  EXPECT_FALSE(app.shows(platform::localizedString("URL_NOT_ALLOWED_TITLE"))) << app.textsForMessage();
  EXPECT_EQ(app.service().requestsTo("GET", "/feeds/harbour-news.xml").size(), 1u);
}

// Each redirect of a menu's feed is put to the guide's domains before it is asked for: the demo's news
// moved to an address off those domains shows only the refusal.
TEST_P(MessagesJourney, AMenuFeedRedirectedOffTheGuidesDomainsShowsOnlyItsRefusal) {
  auto moved = fakeservice::FakeReply::text("moved", 302);
  moved.headers["Location"] = offTheGuidesDomains("feeds/harbour-news.xml");
  app.service().setReply("GET", "/feeds/moved.xml", moved);
  openTheGuide([&] { pointTheNewsAt("http://feeds.kestroval-demo.example/feeds/moved.xml", true); });
  openNewsFromMore();
  ASSERT_TRUE(app.waitFor(platform::localizedString("URL_NOT_ALLOWED_TITLE"), 15)) << app.textsForMessage();
  EXPECT_FALSE(app.shows("Tall ships arrive for the opening parade")) << app.textsForMessage();
  EXPECT_EQ(app.service().requestsTo("GET", "/feeds/moved.xml").size(), 1u);
  EXPECT_TRUE(app.service().requestsTo("GET", "/feeds/harbour-news.xml").empty());
}

// A feed named by a link from outside is fetched only over https from the guide's allowed domains: the
// demo's own plain feed, an address off the domains and an https address outside the domains show only the
// refusal, and nothing is asked for.
TEST_P(MessagesJourney, AFeedFromALinkFromOutsideTheGuidesRuleShowsOnlyItsRefusal) {
  openTheGuide();
  const std::string plainService = offTheGuidesDomains("feeds/harbour-news.xml");
  for (const std::string& feed : {std::string("http://feeds.kestroval-demo.example/feeds/harbour-news.xml"),
                                 plainService, "https" + plainService.substr(4)}) {
    SCOPED_TRACE(feed);
    app.service().clearRequests();
    ASSERT_TRUE(app.openLink("kestroval://guide/101/rss/?title=Away&dataSource=" + platform::percentEncodeUnreserved(feed)));
    ASSERT_TRUE(app.waitForScreen("RssViewController")) << app.textsForMessage();
    ASSERT_TRUE(app.waitFor(platform::localizedString("URL_NOT_ALLOWED_TITLE"), 15)) << app.textsForMessage();
    EXPECT_FALSE(app.shows("Tall ships arrive for the opening parade")) << app.textsForMessage();
    EXPECT_TRUE(app.service().requestsTo("GET", "/feeds/harbour-news.xml").empty());
    ASSERT_TRUE(app.tap(platform::localizedString("OKAY"))) << app.textsForMessage();
    app.settle();
  }
}

INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, MessagesJourney,
                         ::testing::Values(ComposedApplication::Device::Phone, ComposedApplication::Device::Tablet),
                         [](const auto& info) {
                           return info.param == ComposedApplication::Device::Phone ? std::string("Phone") : std::string("Tablet");
                         });

}  // namespace
