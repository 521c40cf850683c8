#pragma once
// Remote notifications as the system offers them to the application: registration for the types it
// wants shown (badge, sound, alert), the types the user actually allows, and the device token. As on the
// device, every registration answers with the device's token (on the main queue, to the handler the
// application gave) when the device has one, so the application may hear the same token many times.
// Tests and the demo choose the device's token and the user's answer.
#include <functional>
#include <optional>
#include <string>

namespace platform {

enum RemoteNotificationType : int {
  kRemoteNotificationTypeNone = 0,
  kRemoteNotificationTypeBadge = 1 << 0,
  kRemoteNotificationTypeSound = 1 << 1,
  kRemoteNotificationTypeAlert = 1 << 2,
};

class RemoteNotifications {
 public:
  static RemoteNotifications& sharedNotifications();

  void registerForRemoteNotificationTypes(int types);
  // The types asked for by the last registration, and how many registrations there were.
  int registeredTypes() const { return registered_; }
  int registrationCount() const { return registrations_; }
  // The asked-for types that the user allows.
  int enabledRemoteNotificationTypes() const { return registered_ & allowed_; }

  // The application's receiver of the device token (raw bytes).
  void setDeviceTokenHandler(std::function<void(const std::string& token)> handler);

  // The user's answer: the types allowed (all unless set).
  void setUserAllowedTypes(int types) { allowed_ = types; }
  // The device's token (none: the device gets none, so registrations deliver nothing).
  void setDeviceToken(std::optional<std::string> token) { token_ = std::move(token); }
  // Hands a token to the application's handler at once (the system delivering it).
  void deliverDeviceToken(const std::string& token);

 private:
  int registered_ = kRemoteNotificationTypeNone;
  int registrations_ = 0;
  int allowed_ = kRemoteNotificationTypeBadge | kRemoteNotificationTypeSound | kRemoteNotificationTypeAlert;
  std::optional<std::string> token_;
  std::function<void(const std::string&)> handler_;
};

}  // namespace platform
