#pragma once
// What the application is, its version and how to reach its maker (mail, telephone, Twitter, Facebook and
// the web site); an enterprise build shows a description and the version only. The ways to reach the
// maker are build settings.
#include <memory>
#include <string>

#include "app/screens/ModularViewController.h"
#include "platform/social/MailComposeViewController.h"

namespace platform {
class Label;
class ScrollView;
class View;
}  // namespace platform

namespace kestroval {

class KTButtonTable;

class AboutViewController : public ModularViewController, public platform::MailComposeViewControllerDelegate {
 public:
  static constexpr double kRowHeight = 30;
  static constexpr double kEnterpriseTextWidth = 284;
  static constexpr double kEnterpriseVersionGap = 20;
  static constexpr const char* kMailBody = "Hello Kestroval Team,";

  static std::shared_ptr<AboutViewController> create();

  void emailButtonPressed();
  void callKestroval();
  void doFollowOnTwitter();
  void doLikeOnFacebook();
  void doGoToKestrovalURL();
  void mailComposeControllerDidFinishWithResultError(platform::MailComposeViewController& controller,
                                                     platform::MailComposeResult result) override;
  void dismiss() override;
  // Titles handed to the screen are ignored: the navigation item always shows the logo.
  void setTitle(const std::string& title) override;
  void configureContextMenu() override {}

  std::shared_ptr<platform::ScrollView> scrollView() const { return scrollView_; }
  std::shared_ptr<platform::View> mainView() const { return mainView_; }
  std::shared_ptr<platform::View> enterpriseView() const { return enterpriseView_; }
  std::shared_ptr<platform::Label> versionLabel() const { return versionLabel_; }
  std::shared_ptr<platform::Label> likeUsLabel() const { return likeUsLabel_; }
  std::shared_ptr<platform::Label> followUsLabel() const { return followUsLabel_; }
  std::shared_ptr<platform::Label> entDescrip() const { return entDescrip_; }
  std::shared_ptr<KTButtonTable> contactTable() const { return contactTable_; }
  std::shared_ptr<KTButtonTable> supportTable() const { return supportTable_; }
  std::shared_ptr<KTButtonTable> versionTable() const { return versionTable_; }
  std::shared_ptr<KTButtonTable> webTable() const { return webTable_; }
  std::shared_ptr<KTButtonTable> entVersionTable() const { return entVersionTable_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void applyTheme(const KTTheme& theme) override;

 private:
  AboutViewController() = default;
  void buildStandardContent();
  void buildEnterpriseContent();
  void stackStandardContent();
  std::shared_ptr<platform::View> contentView() const;
  // The scroll area and the preferred content size become the content view's size.
  void keepContentSize();

  std::shared_ptr<platform::ScrollView> scrollView_;
  std::shared_ptr<platform::View> mainView_, enterpriseView_, bgView_, headerBgd_, entHeaderBgd_, headerKeyline_,
      bottomBorder_;
  std::shared_ptr<platform::Label> versionLabel_, descriptionLabel_, checkusLabel_, contactusLabel_, socialLabel_,
      likeUsLabel_, followUsLabel_, entDescrip_, entPoweredByLabel_;
  std::shared_ptr<KTButtonTable> contactTable_, supportTable_, versionTable_, webTable_, entVersionTable_;
};

}  // namespace kestroval
