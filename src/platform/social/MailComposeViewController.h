#pragma once
// The platform's mail composer: a screen with recipients, a subject and a body that the user sends or
// cancels. No mail leaves this machine: whether the device can send mail is set by tests (no unless set),
// and the composer's end is driven by finishWithResult as a person's send or cancel would.
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/ViewController.h"

namespace platform {

class MailComposeViewController;

enum class MailComposeResult { Cancelled, Saved, Sent, Failed };

class MailComposeViewControllerDelegate {
 public:
  virtual ~MailComposeViewControllerDelegate() = default;
  virtual void mailComposeControllerDidFinishWithResultError(MailComposeViewController& controller,
                                                             MailComposeResult result) = 0;
};

class MailComposeViewController : public ViewController {
 public:
  static std::shared_ptr<MailComposeViewController> create();
  static bool canSendMail();
  static void setCanSendMail(bool can);

  const std::string& subject() const { return subject_; }
  void setSubject(const std::string& subject) { subject_ = subject; }
  const std::vector<std::string>& toRecipients() const { return to_; }
  void setToRecipients(std::vector<std::string> to) { to_ = std::move(to); }
  const std::string& messageBody() const { return body_; }
  bool isBodyHTML() const { return bodyIsHTML_; }
  void setMessageBodyIsHTML(const std::string& body, bool isHTML) {
    body_ = body;
    bodyIsHTML_ = isHTML;
  }
  std::shared_ptr<MailComposeViewControllerDelegate> mailComposeDelegate() const { return delegate_.lock(); }
  void setMailComposeDelegate(std::weak_ptr<MailComposeViewControllerDelegate> d) { delegate_ = std::move(d); }

  void loadView() override;

  // The user sent, saved or cancelled: the delegate is told.
  void finishWithResult(MailComposeResult result);

 private:
  MailComposeViewController() = default;
  std::string subject_;
  std::vector<std::string> to_;
  std::string body_;
  bool bodyIsHTML_ = false;
  std::weak_ptr<MailComposeViewControllerDelegate> delegate_;
};

}  // namespace platform
