#pragma once
// The guide share screen (module word "share"): invites others to get the open guide by sending its short
// link through Twitter, Facebook's mobile share page, a text message or an e-mail. Rows for text messages
// and e-mail show only where the device can send them.
#include <memory>
#include <string>

#include "app/screens/ModularViewController.h"
#include "platform/social/MailComposeViewController.h"
#include "platform/social/MessageComposeViewController.h"

namespace platform {
class Label;
}  // namespace platform

namespace kestroval {

class Guide;
class KTButtonTable;

class ShareViewController : public ModularViewController,
                            public platform::MessageComposeViewControllerDelegate,
                            public platform::MailComposeViewControllerDelegate {
 public:
  static constexpr const char* kClassName = "ShareViewController";
  static constexpr double kRowHeight = 50;
  static constexpr size_t kTweetLength = 140;

  static std::shared_ptr<ShareViewController> create();

  // "https://<short-link host>/<short name as one path segment>", "/getit" without a short name.
  static std::string shortLinkForGuide(const Guide* guide);
  // The tweet: the long form, or the short one when it and the hash tags pass 140 characters; then the
  // hash tags after a blank.
  static std::string twitterMessageForGuide(const Guide* guide, const std::string& shortLink);

  const std::string& shortLink() const { return shortLink_; }
  const std::string& longLink() const { return longLink_; }
  std::shared_ptr<platform::Label> headerLabel() const { return headerLabel_; }
  std::shared_ptr<platform::Label> shareViaLabel() const { return shareViaLabel_; }
  std::shared_ptr<KTButtonTable> buttonTable() const { return buttonTable_; }

  void twitterButtonPressed();
  void facebookButtonPressed();
  void textButtonPressed();
  void emailButtonPressed();

  void loadView() override;
  void viewDidLoad() override;
  void applyTheme(const KTTheme& theme) override;
  void messageComposeViewControllerDidFinishWithResult(platform::MessageComposeViewController& controller,
                                                       platform::MessageComposeResult result) override;
  void mailComposeControllerDidFinishWithResultError(platform::MailComposeViewController& controller,
                                                     platform::MailComposeResult result) override;

 protected:
  ShareViewController() = default;

 private:
  std::shared_ptr<Guide> guide_;
  std::string shortLink_;
  std::string longLink_;
  std::shared_ptr<platform::Label> headerLabel_, shareViaLabel_;
  std::shared_ptr<KTButtonTable> buttonTable_;
};

}  // namespace kestroval
