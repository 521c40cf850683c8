#pragma once
// The platform's text-message composer: a screen with recipients and a body that the user sends or
// cancels. No message leaves this machine: whether the device can send text is set by tests (no unless
// set), and the composer's end is driven by finishWithResult as a person's send or cancel would.
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/ViewController.h"

namespace platform {

class MessageComposeViewController;

enum class MessageComposeResult { Cancelled = 0, Sent = 1, Failed = 2 };

class MessageComposeViewControllerDelegate {
 public:
  virtual ~MessageComposeViewControllerDelegate() = default;
  virtual void messageComposeViewControllerDidFinishWithResult(MessageComposeViewController& controller,
                                                               MessageComposeResult result) = 0;
};

class MessageComposeViewController : public ViewController {
 public:
  static std::shared_ptr<MessageComposeViewController> create();
  static bool canSendText();
  static void setCanSendText(bool can);

  const std::string& body() const { return body_; }
  void setBody(const std::string& body) { body_ = body; }
  const std::vector<std::string>& recipients() const { return recipients_; }
  void setRecipients(std::vector<std::string> recipients) { recipients_ = std::move(recipients); }
  std::shared_ptr<MessageComposeViewControllerDelegate> messageComposeDelegate() const { return delegate_.lock(); }
  void setMessageComposeDelegate(std::weak_ptr<MessageComposeViewControllerDelegate> d) { delegate_ = std::move(d); }

  void loadView() override;

  // The user sent or cancelled, or sending failed: the delegate is told.
  void finishWithResult(MessageComposeResult result);

 private:
  MessageComposeViewController() = default;
  std::string body_;
  std::vector<std::string> recipients_;
  std::weak_ptr<MessageComposeViewControllerDelegate> delegate_;
};

}  // namespace platform
