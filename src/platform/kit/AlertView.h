#pragma once
// A titled message with buttons in the middle of the screen, optionally with a plain, secure, or login
// and password text input. The cancel button (when given) is index 0 and the other buttons follow.
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/AlertPresentation.h"

namespace platform {

class AlertView;
class TextField;

enum class AlertViewStyle { Default, SecureTextInput, PlainTextInput, LoginAndPasswordInput };

class AlertViewDelegate {
 public:
  virtual ~AlertViewDelegate() = default;
  virtual void alertViewClickedButtonAtIndex(AlertView&, int) {}
  virtual void willPresentAlertView(AlertView&) {}
  virtual void didPresentAlertView(AlertView&) {}
  virtual void alertViewWillDismissWithButtonIndex(AlertView&, int) {}
  virtual void alertViewDidDismissWithButtonIndex(AlertView&, int) {}
  // Asked when the alert shows and whenever its input changes.
  virtual bool alertViewShouldEnableFirstOtherButton(AlertView&) { return true; }
};

class AlertView : public AlertPresentation {
 public:
  static constexpr double kWidth = 270;
  static std::shared_ptr<AlertView> create(const std::string& title, const std::string& message,
                                           std::weak_ptr<AlertViewDelegate> delegate,
                                           const std::string& cancelButtonTitle,
                                           const std::vector<std::string>& otherButtonTitles = {});
  // The alert a person sees now, if the latest shown is an alert.
  static std::shared_ptr<AlertView> visibleAlertView();

  const std::string& message() const { return message_; }
  void setMessage(const std::string& message);
  std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { delegate_ = std::move(delegate); }
  // The first button after the cancel button, -1 when there is none.
  int firstOtherButtonIndex() const;
  AlertViewStyle alertViewStyle() const { return style_; }
  void setAlertViewStyle(AlertViewStyle style);
  // 0 is the login or plain or secure field, 1 the password field; none outside the style's fields.
  std::shared_ptr<TextField> textFieldAtIndex(int index) const;
  // Anything the caller keeps with the alert (the screens use it to tell their alerts apart).
  int tag() const { return View::tag(); }

  void show();
  void layoutSubviews() override;

 protected:
  AlertView() = default;
  bool buttonEnabledAtIndex(int index) override;
  void willPresent() override;
  void didPresent() override;
  void clickedButtonAtIndex(int index) override;
  void willDismissWithButtonIndex(int index) override;
  void didDismissWithButtonIndex(int index) override;

 private:
  std::string message_;
  std::weak_ptr<AlertViewDelegate> delegate_;
  AlertViewStyle style_ = AlertViewStyle::Default;
  std::vector<std::shared_ptr<TextField>> fields_;
  std::shared_ptr<Label> messageLabel_;
};

}  // namespace platform
