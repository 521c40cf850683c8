#include "platform/social/MailComposeViewController.h"

#include "platform/foundation/SharedSlot.h"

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

void MailComposeViewController::finishWithResult(MailComposeResult result) {
  if (auto d = delegate_.lock()) d->mailComposeControllerDidFinishWithResultError(*this, result);
}

}  // namespace platform
