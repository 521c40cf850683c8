// The sharing stand-ins: device capabilities start switched off in every case, a compose sheet or a
// Facebook dialog goes away and answers once, and the Google+ share client tells its delegate.
#include <gtest/gtest.h>

#include "platform/kit/ViewController.h"
#include "platform/social/ComposeViewController.h"
#include "platform/social/FacebookShareDialog.h"
#include "platform/social/GooglePlusShare.h"
#include "platform/social/MessageComposeViewController.h"

namespace {

using platform::ComposeServiceType;
using platform::ComposeViewController;
using platform::ComposeViewControllerResult;

TEST(SharingStandInsTest, CapabilitiesAreOffUntilATestSwitchesThemOn) {
  EXPECT_FALSE(platform::MessageComposeViewController::canSendText());
  EXPECT_FALSE(ComposeViewController::isAvailableForServiceType(ComposeServiceType::Twitter));
  EXPECT_FALSE(ComposeViewController::isAvailableForServiceType(ComposeServiceType::Facebook));
  platform::MessageComposeViewController::setCanSendText(true);
  ComposeViewController::setAvailableForServiceType(ComposeServiceType::Twitter, true);
  EXPECT_TRUE(platform::MessageComposeViewController::canSendText());
  EXPECT_TRUE(ComposeViewController::isAvailableForServiceType(ComposeServiceType::Twitter));
  // One service does not switch on the other.
  EXPECT_FALSE(ComposeViewController::isAvailableForServiceType(ComposeServiceType::Facebook));
  ComposeViewController::setAvailableForServiceType(ComposeServiceType::Twitter, false);
  EXPECT_FALSE(ComposeViewController::isAvailableForServiceType(ComposeServiceType::Twitter));
}

TEST(SharingStandInsTest, AComposeSheetGoesAwayAndAnswersOnce) {
  auto presenter = std::make_shared<platform::ViewController>();
  auto sheet = ComposeViewController::composeViewControllerForServiceType(ComposeServiceType::Twitter);
  sheet->setInitialText("hello #expo");
  std::vector<ComposeViewControllerResult> results;
  sheet->setCompletionHandler([&](ComposeViewControllerResult r) { results.push_back(r); });
  presenter->presentViewControllerAnimatedCompletion(sheet, false);
  ASSERT_EQ(presenter->presentedViewController(), sheet);
  sheet->finishWithResult(ComposeViewControllerResult::Done);
  sheet->finishWithResult(ComposeViewControllerResult::Cancelled);
  EXPECT_EQ(results, std::vector<ComposeViewControllerResult>{ComposeViewControllerResult::Done});
  EXPECT_FALSE(presenter->presentedViewController());
  EXPECT_EQ(sheet->initialText(), "hello #expo");
}

TEST(SharingStandInsTest, TheFacebookDialogIsPresentedFromTheScreenAndAnswersOnceWithItsError) {
  auto presenter = std::make_shared<platform::ViewController>();
  std::vector<std::pair<platform::FacebookShareDialogResult, std::string>> answers;
  auto dialog = platform::FacebookShareDialog::presentShareDialogModallyFrom(
      *presenter, "text", nullptr, std::nullopt, [&](platform::FacebookShareDialogResult r, const platform::Error* e) {
        answers.emplace_back(r, e ? e->domain : "");
      });
  ASSERT_EQ(presenter->presentedViewController(), dialog);
  EXPECT_EQ(dialog->initialText(), "text");
  platform::Error error{"facebook", 2, "no network", 0, {}};
  dialog->finishWithResult(platform::FacebookShareDialogResult::Error, &error);
  dialog->finishWithResult(platform::FacebookShareDialogResult::Succeeded);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].first, platform::FacebookShareDialogResult::Error);
  EXPECT_EQ(answers[0].second, "facebook");
  EXPECT_FALSE(presenter->presentedViewController());
}

struct ShareEnd : platform::GooglePlusShareDelegate {
  std::vector<bool> failed;
  void finishedSharingWithError(const platform::Error* error) override { failed.push_back(error != nullptr); }
};

TEST(SharingStandInsTest, TheGooglePlusClientRecordsDialogsAndKeepsALaterDelegate) {
  auto& share = platform::GooglePlusShare::sharedInstance();
  EXPECT_TRUE(share.openedShareDialogTexts().empty());
  auto first = std::make_shared<ShareEnd>();
  auto second = std::make_shared<ShareEnd>();
  share.setDelegate(first);
  share.openNativeShareDialogWithPrefillText("one");
  share.finishSharingWithError();
  share.setDelegate(second);
  // The first one going away must not take the second one's place.
  share.clearDelegateIfEqual(first.get());
  platform::Error error{"google", 1, "", 0, {}};
  share.finishSharingWithError(&error);
  share.clearDelegateIfEqual(second.get());
  share.finishSharingWithError();
  EXPECT_EQ(first->failed, std::vector<bool>{false});
  EXPECT_EQ(second->failed, std::vector<bool>{true});
  EXPECT_EQ(share.openedShareDialogTexts(), std::vector<std::string>{"one"});
}

}  // namespace
