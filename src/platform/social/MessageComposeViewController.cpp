#include "platform/social/MessageComposeViewController.h"

#include "platform/foundation/SharedSlot.h"

namespace platform {

namespace {

struct TextMessagingState {
  bool canSendText = false;
};

TextMessagingState& textMessagingState() {
  static SharedSlot<TextMessagingState> slot;
  return slot.get();
}

}  // namespace

std::shared_ptr<MessageComposeViewController> MessageComposeViewController::create() {
  return std::shared_ptr<MessageComposeViewController>(new MessageComposeViewController());
}

bool MessageComposeViewController::canSendText() { return textMessagingState().canSendText; }

void MessageComposeViewController::setCanSendText(bool can) { textMessagingState().canSendText = can; }

void MessageComposeViewController::finishWithResult(MessageComposeResult result) {
  if (auto d = delegate_.lock()) d->messageComposeViewControllerDidFinishWithResult(*this, result);
}

}  // namespace platform
