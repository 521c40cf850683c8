/*
 * Shows a mail's subject and body in a composer sheet and passes the result of its buttons to a
 * weakly held delegate; whether mail can be sent is one flag shared by all composers.
 */
#include "platform/social/MailComposeViewController.h"

#include "platform/foundation/SharedSlot.h"
#include "platform/kit/WebView.h"
#include "platform/social/ComposerSheet.h"

namespace platform {

namespace {

struct MailAccountState {
  bool canSendMail = false;
};

MailAccountState& mailAccountState() {
  static SharedSlot<MailAccountState> slot;
  return slot.get();
}

}  // namespace

std::shared_ptr<MailComposeViewController> MailComposeViewController::create() {
  return std::shared_ptr<MailComposeViewController>(new MailComposeViewController());
}

bool MailComposeViewController::canSendMail() { return mailAccountState().canSendMail; }

void MailComposeViewController::setCanSendMail(bool can) { mailAccountState().canSendMail = can; }

// Only tells the delegate, and does nothing when that is gone; the composer does not dismiss
// itself here.
void MailComposeViewController::finishWithResult(MailComposeResult result) {
  if (auto d = delegate_.lock()) d->mailComposeControllerDidFinishWithResultError(*this, result);
}

void MailComposeViewController::loadView() {
  // The view keeps the button closures and the controller keeps the view, so a strong reference
  // here would form a cycle and neither would be freed.
  std::weak_ptr<ViewController> weak = weak_from_this();
  auto finish = [weak](MailComposeResult result) {
    if (auto self = std::static_pointer_cast<MailComposeViewController>(weak.lock())) self->finishWithResult(result);
  };
  // An HTML body shows as a device's composer shows it: its paragraphs and links, never its tags.
  const AttributedString body = bodyIsHTML_ ? WebView::attributedTextOfHTML(body_) : AttributedString(body_);
  setView(makeComposerSheet("New Message", {"Subject: " + subject_, body}, [finish] { finish(MailComposeResult::Cancelled); },
                            [finish] { finish(MailComposeResult::Sent); }));
}

}  // namespace platform
