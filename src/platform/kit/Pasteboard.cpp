#include "platform/kit/Pasteboard.h"

#include "platform/foundation/SharedSlot.h"

namespace platform {

Pasteboard& Pasteboard::generalPasteboard() {
  static SharedSlot<Pasteboard> slot;
  return slot.get();
}

void Pasteboard::setString(const std::string& text) {
  string_ = text;
  if (systemWriter_) systemWriter_(text);
}

}  // namespace platform
