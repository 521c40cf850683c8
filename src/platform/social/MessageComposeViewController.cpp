/*
 * Shows a text message's body in a composer sheet and passes the result of its buttons to a weakly
 * held delegate; whether text can be sent is one flag shared by all composers.
 */
#include "platform/social/MessageComposeViewController.h"

#include "platform/foundation/SharedSlot.h"
#include "platform/social/ComposerSheet.h"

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

// The composer stays up after this; without a live delegate the result is dropped.
void MessageComposeViewController::finishWithResult(MessageComposeResult result) {
  if (auto d = delegate_.lock()) d->messageComposeViewControllerDidFinishWithResult(*this, result);
}

void MessageComposeViewController::loadView() {
  // Held weakly because the controller owns the view and the view owns the closures; a button
  // pressed after the controller is gone does nothing.
  std::weak_ptr<ViewController> weak = weak_from_this();
  auto finish = [weak](MessageComposeResult result) {
    if (auto self = std::static_pointer_cast<MessageComposeViewController>(weak.lock())) self->finishWithResult(result);
  };
  setView(makeComposerSheet("New Message", {body_}, [finish] { finish(MessageComposeResult::Cancelled); },
                            [finish] { finish(MessageComposeResult::Sent); }));
}

}  // namespace platform
