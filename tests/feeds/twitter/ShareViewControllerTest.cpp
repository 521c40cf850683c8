/*
 * Drives the share screen from an opened guide to the sheets and addresses it produces. openGuide
 * installs and opens a guide, and openScreen then pushes a new screen, whose links and messages
 * come from that guide; the tests therefore call them in that order. What the device can send is
 * set through static switches before the screen is made. Results are read from the screen itself,
 * from the presented sheets and from the shared Application's opened addresses.
 */
#include <gtest/gtest.h>

#include "TwitterFixture.h"
#include "data/Guide.h"
#include "feeds/twitter/ShareViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/Text.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/social/ComposeViewController.h"
#include "support/GuideFixture.h"
#include "support/InstalledGuide.h"
#include "ui/KTButtonTable.h"

namespace feedstwitter {

namespace {

using kestroval::ShareViewController;

class ShareViewControllerTest : public TwitterFixture {
 protected:
  // Pins the host of the short link, so the tests can compare whole addresses.
  ShareViewControllerTest() { kestroval::KTTwitterSettings::setOverride("KTShortLinkHost", "get.example"); }
  // The id 7 and the product "expo" have to agree in the installation, the guide record and the
  // opening call. With hashes at nullopt no twitterHash option is written at all, while "" writes
  // an empty one; the tweet test covers both.
  void openGuide(const std::string& name, std::optional<std::string> shortName, std::optional<std::string> hashes) {
    auto builder = support::installedGuide("expo", 7, name);
    builder.guide({.id = 7, .productIdentifier = "expo", .name = name, .shortName = shortName});
    if (hashes) builder.option("twitterHash", *hashes);
    builder.write();
    guide.openInstalledGuide("expo", 7);
  }
  std::shared_ptr<ShareViewController> openScreen() {
    auto screen = ShareViewController::create();
    screen->setupWithParameters({});
    main->pushViewControllerAnimated(screen, false);
    // Gives the work started by the push time to run before a test reads the rows and labels.
    support::runMainLoopFor(0.5);
    return screen;
  }
  support::GuideFixture guide;
};

// A missing short name and an empty one both fall back to "getit". Encoding the slash, question
// mark and hash keeps the name inside one path segment: "a/b?c#d e" becomes "a%2Fb%3Fc%23d%20e"
// and starts no query or fragment.
TEST_F(ShareViewControllerTest, TheShortLinkIsTheShortNameAsOnePathSegment) {
  struct Case {
    std::optional<std::string> shortName;
    std::string link;
  };
  for (const auto& c : std::vector<Case>{{"harbour26", "https://get.example/harbour26"},
                                         {std::nullopt, "https://get.example/getit"},
                                         {"", "https://get.example/getit"},
                                         {"a/b?c#d e", "https://get.example/a%2Fb%3Fc%23d%20e"}}) {
    SCOPED_TRACE(c.link);
    // Every row installs the same guide again under the same id, so the one opened by the row
    // before is closed first.
    guide.closeGuide();
    openGuide("Harbour", c.shortName, std::nullopt);
    auto screen = openScreen();
    EXPECT_EQ(screen->shortLink(), c.link);
    EXPECT_EQ(screen->longLink(), c.link);
  }
}

TEST_F(ShareViewControllerTest, ALongTweetSwitchesToTheShortTextAndKeepsTheHashTags) {
  const std::string link = "https://get.example/x";
  struct Case {
    std::string name;
    std::optional<std::string> hashes;
    bool shortText;
  };
  // With this name, the name, the 21-character link and the 14-character tags with their space
  // already make 136 characters before the template adds its own words. With "Harbour" the same
  // parts make 43.
  const std::string longName(100, 'N');
  for (const auto& c : std::vector<Case>{{"Harbour", "#harbour #expo", false},
                                         {longName, "#harbour #expo", true},
                                         {"Harbour", "", false},
                                         {"Harbour", std::nullopt, false}}) {
    SCOPED_TRACE(c.name.size());
    guide.closeGuide();
    openGuide(c.name, "x", c.hashes);
    auto current = kestroval::GuideDataManager::sharedGuideDataManager().currentGuide();
    const std::string message = ShareViewController::twitterMessageForGuide(current.get(), link);
    const std::string longText =
        platform::stringWithObjectFormat(platform::localizedString("SHARE_TWITTER_MESSAGE"), {c.name, link});
    // Searching backwards from position 0 can match only at the start, so this is a "starts with"
    // test. A message that does not begin with the standard text has switched to the short one.
    const bool switched = message.rfind(longText, 0) != 0;
    EXPECT_EQ(switched, c.shortText) << message;
    // Tags are joined by one space. An empty option must not leave that space behind, so the
    // message then equals the standard text exactly.
    if (c.hashes && !c.hashes->empty()) {
      EXPECT_TRUE(message.ends_with(" " + *c.hashes)) << message;
    } else {
      EXPECT_EQ(message, longText);
    }
  }
}

TEST_F(ShareViewControllerTest, RowsFollowWhatTheDeviceCanSend) {
  openGuide("Harbour", "harbour", std::nullopt);
  struct Case {
    bool text, mail;
    size_t rows;
  };
  // Two rows are there in any case, and text and mail add one each, so a device with both has 2 +
  // 1 + 1 = 4.
  for (const Case& c : std::vector<Case>{{false, false, 2}, {true, false, 3}, {false, true, 3}, {true, true, 4}}) {
    platform::MessageComposeViewController::setCanSendText(c.text);
    platform::MailComposeViewController::setCanSendMail(c.mail);
    // A new screen is made after the switches are set, because the test expects its table to
    // reflect them from the start.
    auto screen = openScreen();
    EXPECT_EQ(screen->buttonTable()->entries().size(), c.rows);
    EXPECT_EQ(screen->title(), "Share");
    EXPECT_EQ(screen->shareViaLabel()->text(), platform::localizedString("SHARE_VIA"));
  }
}

TEST_F(ShareViewControllerTest, EachChannelGetsTheLink) {
  openGuide("Harbour", "harbour", "#harbour");
  platform::MessageComposeViewController::setCanSendText(true);
  platform::MailComposeViewController::setCanSendMail(true);
  auto screen = openScreen();
  auto& application = platform::Application::sharedApplication();
  screen->facebookButtonPressed();
  // The whole link travels as one encoded value, its colon and slashes included; only the slash at
  // the very end stays as it is.
  EXPECT_EQ(application.openedURLs().back(), "https://m.facebook.com/sharer.php?u=https%3A%2F%2Fget.example%2Fharbour/");
  screen->twitterButtonPressed();
  EXPECT_TRUE(application.openedURLs().back().ends_with("%20%23harbour")) << application.openedURLs().back();

  screen->textButtonPressed();
  support::runMainLoopFor(1);
  auto text = std::dynamic_pointer_cast<platform::MessageComposeViewController>(screen->presentedViewController());
  // The cast gives null both when nothing is presented and when another kind of controller is, and
  // either must stop the test before the sheet is used.
  ASSERT_TRUE(text);
  EXPECT_NE(text->body().find("https://get.example/harbour"), std::string::npos);
  text->finishWithResult(platform::MessageComposeResult::Sent);
  support::runMainLoopFor(1);
  EXPECT_FALSE(screen->presentedViewController());

  screen->emailButtonPressed();
  support::runMainLoopFor(1);
  // This sheet is looked up on the navigation controller, whereas the text sheet was looked up on
  // the screen itself.
  auto mail = std::dynamic_pointer_cast<platform::MailComposeViewController>(main->presentedViewController());
  ASSERT_TRUE(mail);
  // The mail is HTML: its short link is a link.
  EXPECT_TRUE(mail->isBodyHTML());
  EXPECT_NE(mail->messageBody().find("<a href=\"https://get.example/harbour\">https://get.example/harbour</a>"),
            std::string::npos)
      << mail->messageBody();
  mail->finishWithResult(platform::MailComposeResult::Cancelled);
  support::runMainLoopFor(1);
  EXPECT_FALSE(main->presentedViewController());
  // Cancelling the mail closes just the sheet; the share screen must still be on top of the stack.
  EXPECT_EQ(main->topViewController(), screen);
}

}  // namespace

}  // namespace feedstwitter
