#pragma once
// What the user session, the user actions and the sync nodes ask of the application shell, the screens,
// reminders and push. Each slot is filled by its owner at start-up; an empty slot skips its step, so the
// session works (and is tested) without any screen.
#include <functional>
#include <memory>
#include <string>

namespace platform {
class AuthorizationPage;
}

namespace kestroval {

class KTMyScheduleItem;

struct KTSessionShell {
  static KTSessionShell& shared();

  // The window-wide progress overlay: shown with a localised text, or hidden.
  std::function<void(bool show, const std::string& text)> showHud;
  // An alert with one button; title, message and button are final texts (already localised where needed).
  std::function<void(const std::string& title, const std::string& message, const std::string& button)> showAlert;
  // Rebuilds the context menu; dismisses what the main navigation controller's top screen presents.
  std::function<void()> refreshMenu;
  std::function<void()> dismissPresentedViewController;

  // The outside planner's link flags; every scheduled local notification; a my-schedule reminder.
  std::function<void()> clearExternalServiceAccountLinkedUserDefaults;
  std::function<void()> cancelAllLocalNotifications;
  std::function<void(const KTMyScheduleItem&)> setLocalNotification;

  // The web page that shows an outside authorisation (LinkedIn), over the presented screen.
  std::function<std::shared_ptr<platform::AuthorizationPage>()> makeAuthorizationPage;
  // The Google web sign-in view, over the presented screen, used when no native Google client is set.
  std::function<std::shared_ptr<platform::AuthorizationPage>()> makeGoogleAuthorizationPage;

  // Empties every slot (between tests).
  void reset() { *this = KTSessionShell(); }
};

}  // namespace kestroval
