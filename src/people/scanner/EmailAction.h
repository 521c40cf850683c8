/*
 * Carries one message, recipient, subject and body, from the scanned code to the mail composer.
 * The three strings are set at construction and have no setters, so what was scanned is what the
 * accessors return. The class plays two parts: as a ResultAction it is started by a controller,
 * and as the composer's delegate it hears the outcome.
 */
#pragma once
// Writes an e-mail to a scanned address in the mail composer; the composer finishing completes the action.
#include "people/scanner/ResultAction.h"
#include "platform/social/MailComposeViewController.h"

namespace kestroval {

class EmailAction : public ResultAction, public platform::MailComposeViewControllerDelegate {
 public:
  static std::shared_ptr<EmailAction> actionWithRecipientSubjectBody(const std::string& recipient,
                                                                     const std::string& subject,
                                                                     const std::string& body);
  const std::string& recipient() const { return recipient_; }
  const std::string& subject() const { return subject_; }
  const std::string& body() const { return body_; }
  std::string title() const override;
  void performActionWithControllerShouldConfirm(const std::shared_ptr<platform::ViewController>& controller,
                                                bool shouldConfirm) override;
  void mailComposeControllerDidFinishWithResultError(platform::MailComposeViewController& composer,
                                                     platform::MailComposeResult result) override;

 protected:
  // Protected, so outside callers go through the factory, whose shared_ptr is what
  // shared_from_this in the base class needs to work.
  EmailAction(std::string recipient, std::string subject, std::string body)
      : recipient_(std::move(recipient)), subject_(std::move(subject)), body_(std::move(body)) {}

 private:
  std::string recipient_;
  std::string subject_;
  std::string body_;
};

}  // namespace kestroval
