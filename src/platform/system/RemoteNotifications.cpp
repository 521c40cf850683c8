#include "platform/system/RemoteNotifications.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/SharedSlot.h"

namespace platform {

RemoteNotifications& RemoteNotifications::sharedNotifications() {
  static SharedSlot<RemoteNotifications> slot;
  return slot.get();
}

void RemoteNotifications::registerForRemoteNotificationTypes(int types) {
  registered_ = types;
  ++registrations_;
  if (!token_) return;
  dispatchMain([token = *token_] { sharedNotifications().deliverDeviceToken(token); });
}

void RemoteNotifications::setDeviceTokenHandler(std::function<void(const std::string& token)> handler) {
  handler_ = std::move(handler);
}

void RemoteNotifications::deliverDeviceToken(const std::string& token) {
  if (auto handler = handler_) handler(token);
}

}  // namespace platform
