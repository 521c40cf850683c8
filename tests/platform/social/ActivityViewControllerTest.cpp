// The share sheet offers the ways the device has, hands the text to that way's composer as plain text,
// and tells its handler which way was taken and whether the person went through with it.
#include <gtest/gtest.h>

#include <optional>

#include "platform/graphics/Image.h"
#include "platform/kit/Button.h"
#include "platform/kit/ScreenText.h"
#include "platform/kit/Touches.h"
#include "platform/kit/ViewController.h"
#include "platform/kit/Window.h"
#include "platform/social/ActivityViewController.h"
#include "platform/social/ComposeViewController.h"
#include "platform/social/MailComposeViewController.h"
#include "platform/social/MessageComposeViewController.h"
#include "support/KeptSnapshot.h"
#include "support/ScreenFixture.h"
#include "support/TextReading.h"

namespace {

using platform::ActivityType;
using platform::ActivityViewController;

// Puts a plain controller at the root of the fixture's window, so sheets and composers have
// something to be presented on, and collects what the completion handler is told.
class ActivityViewControllerTest : public support::ScreenFixture {
 protected:
  ActivityViewControllerTest() {
    root = std::make_shared<platform::ViewController>();
    window->setRootViewController(root);
  }
  // Presents a sheet for one text without animation and runs the main loop so that it is up when
  // the call returns. The handler writes into this fixture, so the sheet must not answer after the
  // test has ended.
  std::shared_ptr<ActivityViewController> present(const std::string& text) {
    auto sheet = ActivityViewController::create({text});
    // The mail composer later shows this value as its subject.
    sheet->setValueForKey("My notes", "subject");
    sheet->setCompletionHandler([this](std::optional<ActivityType> type, bool completed) {
      answers.emplace_back(type, completed);
    });
    root->presentViewControllerAnimatedCompletion(sheet, false);
    support::runMainLoopFor(1);
    return sheet;
  }
  std::shared_ptr<platform::ViewController> root;
  // One entry per call of the handler: the way taken, empty if the sheet itself was cancelled, and
  // whether it was completed.
  std::vector<std::pair<std::optional<ActivityType>, bool>> answers;
};

TEST_F(ActivityViewControllerTest, OnlyTheWaysTheDeviceHasAreOffered) {
  EXPECT_TRUE(ActivityViewController::availableActivityTypes().empty());
  platform::MessageComposeViewController::setCanSendText(true);
  platform::ComposeViewController::setAvailableForServiceType(platform::ComposeServiceType::Twitter, true);
  platform::MailComposeViewController::setCanSendMail(true);
  // The ways were switched on as message, Twitter, mail, so the order of the list is its own and
  // not that of switching on.
  EXPECT_EQ(ActivityViewController::availableActivityTypes(),
            (std::vector<ActivityType>{ActivityType::Mail, ActivityType::Message, ActivityType::PostToTwitter}));
  auto sheet = present("x");
  EXPECT_TRUE(sheet->buttonForActivityType(ActivityType::Mail));
  EXPECT_FALSE(sheet->buttonForActivityType(ActivityType::PostToFacebook));
  // A way the device lacks is refused with false, and the handler isn't called.
  EXPECT_FALSE(sheet->performActivity(ActivityType::PostToFacebook));
  EXPECT_TRUE(answers.empty());
}

TEST_F(ActivityViewControllerTest, MailGetsThePlainTextAndTheSubjectAndItsSendButtonFinishes) {
  platform::MailComposeViewController::setCanSendMail(true);
  // The <, the & and the line break would all be altered if the text were treated as HTML, so they
  // show that it passes through as it is.
  auto sheet = present("a < b & c\nnext line");
  sheet->buttonForActivityType(ActivityType::Mail)->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
  support::runMainLoopFor(1);
  // The composer has taken the sheet's place as the controller presented by the root. The cast
  // gives null if the sheet is still there, which the next line catches.
  auto mail = std::dynamic_pointer_cast<platform::MailComposeViewController>(root->presentedViewController());
  ASSERT_TRUE(mail);
  EXPECT_EQ(mail->messageBody(), "a < b & c\nnext line");
  EXPECT_FALSE(mail->isBodyHTML());
  EXPECT_EQ(mail->subject(), "My notes");
  // The composer's own Send button, as a person would press it.
  mail->finishWithResult(platform::MailComposeResult::Sent);
  support::runMainLoopFor(1);
  EXPECT_FALSE(root->presentedViewController());
  // Exactly one answer, so neither choosing mail nor closing the sheet was reported as an outcome
  // of its own.
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].first, ActivityType::Mail);
  EXPECT_TRUE(answers[0].second);
}

TEST_F(ActivityViewControllerTest, CancellingTheSheetOrTheComposerCompletesNothing) {
  platform::ComposeViewController::setAvailableForServiceType(platform::ComposeServiceType::Facebook, true);
  auto sheet = present("text");
  sheet->cancelButton()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
  support::runMainLoopFor(1);
  ASSERT_EQ(answers.size(), 1u);
  // Tests whether the optional holds a way at all, not which: cancelling on the sheet means none
  // was chosen.
  EXPECT_FALSE(answers[0].first);
  EXPECT_FALSE(answers[0].second);

  // The second round counts its own answers from zero.
  answers.clear();
  auto second = present("text");
  second->performActivity(ActivityType::PostToFacebook);
  support::runMainLoopFor(1);
  auto post = std::dynamic_pointer_cast<platform::ComposeViewController>(root->presentedViewController());
  ASSERT_TRUE(post);
  EXPECT_EQ(post->initialText(), "text");
  post->finishWithResult(platform::ComposeViewControllerResult::Cancelled);
  support::runMainLoopFor(1);
  ASSERT_EQ(answers.size(), 1u);
  // Here the way is known, as it was chosen before the composer was cancelled; only the second
  // value tells that nothing was sent.
  EXPECT_EQ(answers[0].first, ActivityType::PostToFacebook);
  EXPECT_FALSE(answers[0].second);
}

// A shared text longer than the screen shows whole in the mail and message composers: its lines scroll
// below the bar to the text's end, and the bar's Cancel and Send stay on the screen and work, on a phone
// and on a tablet.
TEST_F(ActivityViewControllerTest, ALongSharedTextScrollsToItsEndBelowTheComposersCancelAndSend) {
  // Each piece carries the length reached so far, so no two are alike, and the closing "(end)"
  // marks the true end of the text.
  std::string text;
  while (text.size() < 6000) text += "Harbour Tech Festival, hall A: https://harbour.example/sessions/" + std::to_string(text.size()) + " ";
  text += "(end)";
  // The phone comes first, because switching to the tablet isn't undone within the loop. The
  // window then gets a new root controller, on which present() puts the next sheets.
  for (bool tablet : {false, true}) {
    if (tablet) {
      useTablet();
      root = std::make_shared<platform::ViewController>();
      window->setRootViewController(root);
    }
    for (ActivityType way : {ActivityType::Mail, ActivityType::Message}) {
      SCOPED_TRACE(std::string(tablet ? "tablet " : "phone ") + (way == ActivityType::Mail ? "mail" : "message"));
      platform::MailComposeViewController::setCanSendMail(true);
      platform::MessageComposeViewController::setCanSendText(true);
      // Four rounds share the fixture, and each expects exactly one answer of its own.
      answers.clear();
      auto sheet = present(text);
      ASSERT_TRUE(sheet->performActivity(way));
      support::runMainLoopFor(1);
      // The frames read below are only right once the window has been laid out with the composer
      // in it.
      window->layoutIfNeeded();
      const auto screen = window->bounds();
      for (const char* button : {"Cancel", "Send"}) {
        auto shown = platform::ScreenText::find(button);
        ASSERT_TRUE(shown) << button;
        // The whole button must lie on the screen; a long text that pushed the bar out, even in
        // part, would fail here.
        EXPECT_TRUE(screen.containsRect(shown->visibleFrame)) << button;
      }
      auto body = platform::ScreenText::find(text);
      ASSERT_TRUE(body);
      // Drags within the visible part of the text until its end shows. The first drag alone has to
      // move the text by more than 100, so a body that hardly scrolls fails too.
      const auto reading = support::dragUntilTheEndOfTextShows(*window, text, body->visibleFrame);
      EXPECT_TRUE(reading.endShown);
      EXPECT_GT(reading.firstMove, 100);
      // The picture is kept for people to look at, under a name such as
      // composer-long-phone-mail.png; the test's result doesn't depend on it.
      if (auto shot = window->snapshot(1))
        support::keepSnapshot(*shot, std::string("composer-long-") + (tablet ? "tablet-" : "phone-") +
                                         (way == ActivityType::Mail ? "mail" : "message") + ".png");
      // Looked up again after the dragging, so the tap goes to where the button is now and fails
      // if it scrolled away with the text.
      auto send = platform::ScreenText::find("Send");
      ASSERT_TRUE(send);
      // A real touch in the middle of the button, not a call of its action, so something lying
      // over the button would be noticed.
      platform::Touches::tap(*send->window, {send->visibleFrame.midX(), send->visibleFrame.midY()});
      support::runMainLoopFor(1);
      ASSERT_EQ(answers.size(), 1u);
      EXPECT_EQ(answers[0].first, way);
      EXPECT_TRUE(answers[0].second);
    }
  }
}

}  // namespace
