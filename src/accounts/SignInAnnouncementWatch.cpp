/*
 * Ties the sign-in subscription to token_, so starting again replaces the earlier one, and an
 * empty block makes the announcement do nothing.
 */
#include "accounts/SignInAnnouncementWatch.h"

#include "platform/foundation/NotificationCenter.h"
#include "service/KTUserSessionManager.h"

namespace kestroval {

void SignInAnnouncementWatch::start(std::function<void()> onSignIn) {
  token_ = platform::NotificationCenter::defaultCenter().addObserver(
      kKTUserLoggedInNotification, nullptr, [onSignIn = std::move(onSignIn)](const platform::Notification&) {
        if (onSignIn) onSignIn();
      });
}

}  // namespace kestroval
