// The mail composer keeps what the screen filled in and tells its delegate how the user finished.
#include <gtest/gtest.h>

#include "platform/social/MailComposeViewController.h"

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

}  // namespace
