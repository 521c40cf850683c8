#pragma once
// Which push channels the device holds: one per guide ("g<id>"), the application-wide one ("a<id>",
// with the build's "KTApplicationId", "0" when absent) and the signed-in user's ("gu<id>", held by the
// user record). The application manager's channel operations; each change is saved at once through
// KTPushManager. Main thread only.
#include <string>

namespace kestroval {

inline constexpr const char* kKTInitSubscribedDefaultsKey = "initSubscribed";

class KTPushChannels {
 public:
  KTPushChannels() = delete;

  static std::string guideChannel(int guideId);
  static std::string globalAppChannel();

  // Asks the platform for notifications of the types badge, sound and alert.
  static void registerForPushNotifications();
  static void subscribeToPushNotificationsForGuideID(int guideId);
  static void unsubscribeToPushNotificationsForGuideID(int guideId);
  static void subscribeToGlobalAppNotifications();
  // The open guide's channels when its home loads: a guide that allows push is subscribed (with the
  // application channel) the first time only, so a user's later switch-off stays; one that forbids push
  // loses its channel and its first-time mark.
  static void refreshPushChannelSubscriptions();
  static void removeFromFirstTimeSubscribedForGuide(int guideId);
};

}  // namespace kestroval
