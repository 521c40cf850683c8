// The mail composer keeps what the screen filled in and tells its delegate how the user finished.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/graphics/TextLayout.h"
#include "platform/kit/Label.h"
#include "platform/kit/ViewController.h"
#include "platform/kit/WebView.h"
#include "platform/kit/Window.h"
#include "platform/social/MailComposeViewController.h"
#include "support/KeptSnapshot.h"
#include "support/ScreenFixture.h"

namespace {

using platform::MailComposeResult;
using platform::MailComposeViewController;

struct Finish : platform::MailComposeViewControllerDelegate {
  std::vector<MailComposeResult> results;
  void mailComposeControllerDidFinishWithResultError(MailComposeViewController&, MailComposeResult r) override {
    results.push_back(r);
  }
};

TEST(MailComposeViewControllerTest, NoAccountUnlessSetAndEachCaseStartsWithout) {
  EXPECT_FALSE(MailComposeViewController::canSendMail());
  MailComposeViewController::setCanSendMail(true);
  EXPECT_TRUE(MailComposeViewController::canSendMail());
}

TEST(MailComposeViewControllerTest, TheDelegateHearsTheResult) {
  EXPECT_FALSE(MailComposeViewController::canSendMail());
  auto composer = MailComposeViewController::create();
  auto finish = std::make_shared<Finish>();
  composer->setMailComposeDelegate(finish);
  composer->setToRecipients({"team@maker.example"});
  composer->setMessageBodyIsHTML("Hello", false);
  composer->finishWithResult(MailComposeResult::Sent);
  EXPECT_EQ(finish->results, std::vector<MailComposeResult>{MailComposeResult::Sent});
  finish.reset();
  composer->finishWithResult(MailComposeResult::Cancelled);  // a gone delegate is simply not told
}

// The label of the composer's sheet that shows this text, if any.
std::shared_ptr<platform::Label> labelShowing(const std::shared_ptr<platform::View>& view, const std::string& text) {
  if (auto label = std::dynamic_pointer_cast<platform::Label>(view); label && label->text() == text) return label;
  for (const auto& child : view->subviews())
    if (auto found = labelShowing(child, text)) return found;
  return nullptr;
}

class MailComposerSheetTest : public support::ScreenFixture {};

// The composer shows a body as a device's does: an HTML one by its paragraphs and the words of its link
// (in the link colour), entities decoded and no tag; a plain one as written, "<" and all.
TEST_F(MailComposerSheetTest, AnHTMLBodyShowsItsParagraphsAndLinkAndNoTag) {
  const std::string address = "https://m.kestroval.example/guide/103/event/1/";
  struct Case {
    const char* name;
    std::string body;
    bool isHTML;
    std::string shown;
    std::string link;  // the text shown as a link, if any
  };
  const Case cases[] = {
      {"shared session",
       "<p>Join me at Q&amp;A &lt;Live&gt; at Kyoto Mobile Summit:</p><p><a href=\"" + address + "\">" + address + "</a></p>",
       true, "Join me at Q&A <Live> at Kyoto Mobile Summit:\n" + address, address},
      {"line breaks", "One<br>two &amp; three<BR/>four", true, "One\ntwo & three\nfour", ""},
      {"text without tags", "I'm using Kestroval for Expo. Get the guide here: " + address, true,
       "I'm using Kestroval for Expo. Get the guide here: " + address, ""},
      {"plain text", "a < b & <p>c</p>", false, "a < b & <p>c</p>", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto root = std::make_shared<platform::ViewController>();
    window->setRootViewController(root);
    auto composer = MailComposeViewController::create();
    composer->setSubject("Sponsors Showcase at Kyoto Mobile Summit");
    composer->setMessageBodyIsHTML(c.body, c.isHTML);
    root->presentViewControllerAnimatedCompletion(composer, false);
    support::runMainLoopFor(1);
    auto body = labelShowing(composer->view(), c.shown);
    ASSERT_TRUE(body) << "no line shows " << c.shown;
    if (c.link.empty()) continue;
    ASSERT_TRUE(body->attributedText());
    const auto& runs = body->attributedText()->runs;
    const auto link = std::find_if(runs.begin(), runs.end(), [](const platform::TextRun& run) {
      return run.color && *run.color == platform::WebView::linkColor();
    });
    ASSERT_NE(link, runs.end()) << "the address is not drawn as a link";
    EXPECT_EQ(platform::substringWithRange(c.shown, link->range), c.link);
    if (auto picture = window->snapshot()) support::keepSnapshot(*picture, "mail-composer-html-body.png");
  }
}

}  // namespace
