/*
 * Keeps the one share client, its weakly held delegate and the list of texts its dialogs were
 * opened with.
 */
#include "platform/social/GooglePlusShare.h"

#include "platform/foundation/SharedSlot.h"

namespace platform {

GooglePlusShare& GooglePlusShare::sharedInstance() {
  static SharedSlot<GooglePlusShare> slot;
  return slot.get();
}

// An expired delegate is cleared too; a live one goes only when its address equals d.
void GooglePlusShare::clearDelegateIfEqual(const GooglePlusShareDelegate* d) {
  auto current = delegate_.lock();
  if (!current || current.get() == d) delegate_.reset();
}

void GooglePlusShare::openNativeShareDialogWithPrefillText(const std::string& text) { opened_.push_back(text); }

void GooglePlusShare::finishSharingWithError(const Error* error) {
  if (auto d = delegate_.lock()) d->finishedSharingWithError(error);
}

}  // namespace platform
