#pragma once
// The back side of the catalog container: a field for a redeem code, the redeem button and a "CANCEL"
// button that turns the container back. It tells its delegate (the container) which code to redeem.
#include <memory>
#include <string>

#include "app/screens/ModularViewController.h"
#include "platform/kit/TextField.h"

namespace platform {
class ImageView;
class Button;
class Label;
}  // namespace platform

namespace kestroval {

class StoreNavigationController;

class RedeemViewController : public ModularViewController, public platform::TextFieldDelegate {
 public:
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void applyTheme(const KTTheme& theme) override;

  // The redeem button: remembers the code for analytics and asks the delegate to redeem it.
  void doRedeemCode();
  // The cancel button.
  void flip();
  // The keyboard's return key redeems the code as the button does, without remembering it for analytics.
  bool textFieldShouldReturn(platform::TextField& field) override;

  std::shared_ptr<StoreNavigationController> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<StoreNavigationController> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<platform::TextField> redeemField() const { return redeemField_; }
  std::shared_ptr<platform::Button> redeemButton() const { return redeemButton_; }
  std::shared_ptr<platform::Label> redeemCodeSubTitle() const { return redeemCodeSubTitle_; }
  std::shared_ptr<platform::Label> redeemDescription() const { return redeemDescription_; }
  std::shared_ptr<platform::ImageView> inputBgd() const { return inputBgd_; }

 private:
  std::weak_ptr<StoreNavigationController> delegate_;
  std::shared_ptr<platform::TextField> redeemField_;
  std::shared_ptr<platform::Button> redeemButton_;
  std::shared_ptr<platform::Label> redeemCodeSubTitle_;
  std::shared_ptr<platform::Label> redeemDescription_;
  std::shared_ptr<platform::ImageView> inputBgd_;
};

}  // namespace kestroval
