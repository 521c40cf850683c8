/*
 * Opens a mail composer filled with the scanned recipient, subject and body. The action acts as
 * the composer's delegate, so completion is reported when the composer finishes, not when it is
 * presented.
 */
#include "people/scanner/EmailAction.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/StringFormat.h"
#include "platform/kit/ViewController.h"

namespace kestroval {

std::shared_ptr<EmailAction> EmailAction::actionWithRecipientSubjectBody(const std::string& recipient,
                                                                         const std::string& subject,
                                                                         const std::string& body) {
  return std::shared_ptr<EmailAction>(new EmailAction(recipient, subject, body));
}

std::string EmailAction::title() const {
  return platform::stringWithObjectFormat(platform::localizedString("EmailAction action title"), {recipient_});
}

void EmailAction::performActionWithControllerShouldConfirm(const std::shared_ptr<platform::ViewController>& controller,
                                                           bool) {
  keepController(controller);
  // With no controller there is nothing to present on, so no composer is created.
  if (!controller) return;
  auto composer = platform::MailComposeViewController::create();
  composer->setSubject(subject_);
  composer->setToRecipients({recipient_});
  composer->setMessageBodyIsHTML(body_, false);
  // shared_from_this() yields a base-class pointer, so it is cast back to the type that implements
  // the delegate callback.
  composer->setMailComposeDelegate(std::dynamic_pointer_cast<EmailAction>(shared_from_this()));
  controller->presentViewControllerAnimatedCompletion(composer, true);
}

// The result is ignored: sending, saving, cancelling and failing all close the composer and report
// completion.
void EmailAction::mailComposeControllerDidFinishWithResultError(platform::MailComposeViewController& composer,
                                                                platform::MailComposeResult) {
  // Holds the action until the callback returns, even if dismissing or reporting releases its
  // other owners.
  auto keep = shared_from_this();
  composer.dismissViewControllerAnimatedCompletion(true);
  reportCompletion();
}

}  // namespace kestroval
