#pragma once
// The share sheet pushed on the drawer's own stack: it lists the ways of sending one object's texts that
// this device offers (Twitter, Facebook, Google+, a text message, e-mail), hands the object's texts to the
// platform's composers or the outside services' clients, and logs each completed share ("SocialShare").
// The opener gives it the object to share and fills the two heading labels.
#include <memory>
#include <optional>
#include <string>

#include "app/screens/ModularViewController.h"
#include "platform/foundation/Value.h"
#include "platform/social/GooglePlusShare.h"
#include "platform/social/MailComposeViewController.h"
#include "platform/social/MessageComposeViewController.h"
#include "ui/BorrowedNavigationBar.h"

namespace platform {
class Button;
class ImageView;
class Label;
class View;
}  // namespace platform

namespace kestroval {

class Guide;
class KTButtonTable;
class KTObjectLink;

class ContextMenuShareViewController : public ModularViewController,
                                       public platform::MailComposeViewControllerDelegate,
                                       public platform::MessageComposeViewControllerDelegate,
                                       public platform::GooglePlusShareDelegate {
 public:
  static constexpr double kWidth = 320;
  static constexpr double kRowHeight = 50;
  static constexpr double kShareTextMaxHeight = 300;
  static constexpr double kShareViewGap = 5;
  static constexpr double kTabletShift = 50;

  // The guide open now is the one whose options and name the sheet uses.
  ContextMenuShareViewController();
  ~ContextMenuShareViewController() override;

  // A link's "text", when no object was given, is what every channel shares.
  void setupWithParameters(const KTParameters& parameters) override;
  // The object to share (the parameters' "sharable" of an opener in code).
  void setSharable(std::shared_ptr<KTSharable> sharable) { sharable_ = std::move(sharable); }
  std::shared_ptr<KTSharable> sharable() const { return sharable_; }

  std::shared_ptr<platform::Label> shareTitle();
  std::shared_ptr<platform::Label> shareSubtitle();
  std::shared_ptr<platform::Label> shareOnLabel() const { return shareOnLabel_; }
  std::shared_ptr<platform::Label> shareText() const { return shareText_; }
  std::shared_ptr<platform::View> shareView() const { return shareView_; }
  std::shared_ptr<KTButtonTable> buttonTable() const { return buttonTable_; }
  std::shared_ptr<platform::Button> backButton() const { return backButton_; }
  std::shared_ptr<platform::View> shareDivider() const { return shareDivider_; }
  std::shared_ptr<platform::View> shareDividerShadow() const { return shareDividerShadow_; }

  void loadView() override;
  void viewDidLoad() override;
  // The sheet draws its own Back: it hides the bar of the stack it is in while it shows, and gives it
  // back as it found it when it leaves.
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  // The sheet lives inside the drawer: the menu behind it keeps the visible screen's rows.
  void configureContextMenu() override {}
  unsigned supportedInterfaceOrientations() const override;

  void setShareText();
  void adjustForIpad();
  void popNavigation();

  void twitterButtonPressed();
  void facebookButtonPressed();
  void googleButtonPressed();
  void textButtonPressed();
  void emailButtonPressed();

  // The Google sign-in's answer for sharing; its user info holds "error" on failure.
  void nativeGoogleAuthSuccess(const platform::Value& userInfo);
  void displayGoogleShareModalWithError(const platform::Value* error);
  void finishedSharingWithError(const platform::Error* error) override;
  void mailComposeControllerDidFinishWithResultError(platform::MailComposeViewController& controller,
                                                     platform::MailComposeResult result) override;
  void messageComposeViewControllerDidFinishWithResult(platform::MessageComposeViewController& controller,
                                                       platform::MessageComposeResult result) override;
  // "SocialShare" with the platform text, while the open guide logs events.
  void logShareWithType(const std::string& platformName);

  // The Twitter text: the sharable's, with the guide's hash tags after one blank when it has any.
  std::string twitterText() const;

 private:
  void addChannelRows();
  std::shared_ptr<KTObjectLink> channelRow(const std::string& title, const char* icon,
                                           void (ContextMenuShareViewController::*action)());
  std::shared_ptr<const platform::Image> facebookImageOrAlert(bool& stop) const;
  std::string emailSubject() const;

  std::shared_ptr<Guide> guide_;
  std::shared_ptr<KTSharable> sharable_;
  std::shared_ptr<platform::Button> backButton_;
  std::shared_ptr<platform::ImageView> background_;
  std::shared_ptr<platform::Label> shareTitle_;
  std::shared_ptr<platform::Label> shareSubtitle_;
  std::shared_ptr<platform::Label> shareOnLabel_;
  std::shared_ptr<platform::Label> shareText_;
  std::shared_ptr<platform::View> shareView_;
  std::shared_ptr<KTButtonTable> buttonTable_;
  std::shared_ptr<platform::View> shareDivider_;
  std::shared_ptr<platform::View> shareDividerShadow_;
  std::shared_ptr<void> googleAuthObserver_;
  BorrowedNavigationBar bar_;
};

}  // namespace kestroval
