#pragma once
// Opens a scanned address: the application's own links through the router, http, https, mailto, tel and
// sms links outside the application; any other scheme is refused. With confirmation an alert asks first,
// and either of its buttons completes the action.
#include <memory>
#include <string>

#include "people/scanner/ResultAction.h"
#include "platform/kit/AlertView.h"

namespace kestroval {

class OpenUrlAction : public ResultAction, public platform::AlertViewDelegate {
 public:
  static std::shared_ptr<OpenUrlAction> actionWithURL(const std::string& url);

  const std::string& URL() const { return url_; }
  std::string title() const override;
  virtual std::string alertMessage() const;
  virtual std::string alertButtonTitle() const;
  void performActionWithControllerShouldConfirm(const std::shared_ptr<platform::ViewController>& controller,
                                                bool shouldConfirm) override;
  // True when the address went somewhere (the router or the system).
  bool openURL();

  void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override;

 protected:
  explicit OpenUrlAction(std::string url) : url_(std::move(url)) {}
  void setURL(std::string url) { url_ = std::move(url); }

 private:
  std::string url_;
};

}  // namespace kestroval
