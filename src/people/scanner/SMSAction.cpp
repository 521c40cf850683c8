/*
 * Opens the message composer on the performing controller with the scanned number and optional
 * text filled in. The action is the composer's delegate, and the finish callback closes the
 * composer and reports completion whatever the result was. The confirmation flag is not used. A
 * device that cannot send texts gets an alert and an end without completion instead.
 */
#include "people/scanner/SMSAction.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/StringFormat.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/ViewController.h"

namespace kestroval {

std::shared_ptr<SMSAction> SMSAction::actionWithNumberBody(const std::string& number, std::optional<std::string> body) {
  return std::shared_ptr<SMSAction>(new SMSAction(number, std::move(body)));
}

std::shared_ptr<SMSAction> SMSAction::actionWithNumber(const std::string& number) {
  return actionWithNumberBody(number, std::nullopt);
}

std::string SMSAction::title() const {
  return platform::stringWithObjectFormat(platform::localizedString("COMPOSE_SMS"), {number_});
}

void SMSAction::performActionWithControllerShouldConfirm(const std::shared_ptr<platform::ViewController>& controller,
                                                         bool) {
  keepController(controller);
  if (!platform::MessageComposeViewController::canSendText()) {
    platform::AlertView::create(platform::localizedString("CANT_SEND_TEXT"),
                                platform::localizedString("CANT_SEND_TEXT_MESSAGE"), {},
                                platform::localizedString("OKAY"))
        ->show();
    // The alert has no delegate, so its button reports nothing; the end has to be reported here.
    reportEndWithoutCompletion();
    return;
  }
  // Without a controller keepController has left the delegate empty as well, so there is nobody to
  // report to.
  if (!controller) return;
  auto composer = platform::MessageComposeViewController::create();
  if (body_) composer->setBody(*body_);
  composer->setRecipients({number_});
  composer->setMessageComposeDelegate(std::dynamic_pointer_cast<SMSAction>(shared_from_this()));
  controller->presentViewControllerAnimatedCompletion(composer, true);
}

void SMSAction::messageComposeViewControllerDidFinishWithResult(platform::MessageComposeViewController& composer,
                                                                platform::MessageComposeResult) {
  // Dismissing the composer or reporting may drop the last other reference to the action while
  // this method still runs.
  auto keep = shared_from_this();
  composer.dismissViewControllerAnimatedCompletion(true);
  reportCompletion();
}

}  // namespace kestroval
