// Every slot of the layers below the application shell, filled in one place. A slot that another part
// of the application fills is left to that part's installer: a program composed without it keeps the
// slot empty, and every caller skips an empty slot. Only the containers have a stand-in, the platform's
// own, until the home screens put the application's in their place.
#include "app/AppShellWiring.h"

#include <nlohmann/json.hpp>

#include "app/AnalyticsLogger.h"
#include "app/HeldFileAlert.h"
#include "app/KTAppInfo.h"
#include "app/KTAppManager.h"
#include "app/SignInGate.h"
#include "app/KTAppShellParts.h"
#include "app/KTPushChannels.h"
#include "app/KTPushManager.h"
#include "app/screens/KTNavigationController.h"
#include "data/NeighbourServices.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SharedSlot.h"
#include "platform/foundation/SlotFill.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/URL.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Application.h"
#include "platform/kit/NavigationBar.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/SplitViewController.h"
#include "platform/kit/TextField.h"
#include "platform/system/CrashReporter.h"
#include "platform/system/LocalNotification.h"
#include "service/ExternalServiceSyncManager.h"
#include "service/ExternalServiceSyncShell.h"
#include "service/KTServiceHooks.h"
#include "service/KTServiceIdentity.h"
#include "service/KTServiceRequest.h"
#include "service/KTSessionShell.h"
#include "service/KTUserSessionManager.h"
#include "ui/KTAppShell.h"
#include "ui/KTDateUtils.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"
#include "ui/KTToast.h"

namespace kestroval {

namespace {

using Controller = KTAppShellParts::Controller;

// ---- the platform's own containers, until the application's own ones exist

Controller makeTabletSplitView() {
  auto split = platform::SplitViewController::create();
  split->setViewControllers({platform::NavigationController::create(), platform::NavigationController::create()});
  return split;
}

KTAppShellParts::Navigation rightStackOf(const Controller& split) {
  auto view = std::dynamic_pointer_cast<platform::SplitViewController>(split);
  if (!view || view->viewControllers().size() < 2) return nullptr;
  return std::dynamic_pointer_cast<platform::NavigationController>(view->viewControllers()[1]);
}

bool isOwnSchemeLink(const std::string& link) { return KTAppManager::isOwnLinkScheme(platform::URL(link).scheme()); }

// ---- alerts that the wiring answers itself

// Alert delegates and one-shot observers live here until their alert is answered or their moment came;
// the holder is a shared object, so a test's leftovers are dropped with it.
struct WiringKeepAlive {
  static WiringKeepAlive& shared() {
    static platform::SharedSlot<WiringKeepAlive> slot;
    return slot.get();
  }
  std::vector<std::shared_ptr<platform::AlertViewDelegate>> alertDelegates;
  // The planner's one sign-in in progress; it ends when the sign-in screen closes, signed in or not.
  std::shared_ptr<SignInGate> plannerSignIn;
};

class PlannerAlertDelegate : public platform::AlertViewDelegate {
 public:
  explicit PlannerAlertDelegate(ExternalServiceAlert::Kind kind) : kind_(kind) {}
  void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override {
    std::string login;
    std::optional<std::string> password;
    if (alert.alertViewStyle() == platform::AlertViewStyle::LoginAndPasswordInput) {
      login = alert.textFieldAtIndex(0)->text();
      password = alert.textFieldAtIndex(1)->text();
    }
    if (auto manager = KTAppManager::sharedManager().mapYourShowSyncManager()) {
      manager->alertViewClickedButtonAtIndex(kind_, index, login, password);
    }
  }
  void alertViewDidDismissWithButtonIndex(platform::AlertView&, int) override {
    std::erase_if(WiringKeepAlive::shared().alertDelegates, [this](const auto& kept) { return kept.get() == this; });
  }

 private:
  ExternalServiceAlert::Kind kind_;
};

void showPlainAlert(const std::string& title, const std::string& message, const std::string& button) {
  platform::AlertView::create(title, message, {}, button)->show();
}

void showPlannerAlert(const ExternalServiceAlert& request) {
  auto delegate = std::make_shared<PlannerAlertDelegate>(request.kind);
  WiringKeepAlive::shared().alertDelegates.push_back(delegate);
  auto alert = platform::AlertView::create(request.title, request.message, delegate, request.cancelButton,
                                           request.otherButtons);
  if (request.loginAndPassword) {
    alert->setAlertViewStyle(platform::AlertViewStyle::LoginAndPasswordInput);
    alert->textFieldAtIndex(0)->setPlaceholder(request.loginPlaceholder);
    alert->textFieldAtIndex(1)->setPlaceholder(request.passwordPlaceholder);
  }
  alert->show();
}

void presentPlannerSignIn(std::function<void(bool signedIn)> ended) {
  WiringKeepAlive::shared().plannerSignIn = SignInGate::open([ended](bool signedIn) {
    if (ended) ended(signedIn);
  });
}

std::string lastSyncedInDeviceZone(platform::Date date) {
  platform::DateFormatter formatter = KTDateUtils::date_time_last_synced_formatter();
  formatter.setTimeZone(platform::TimeZone::localTimeZone());
  return formatter.stringFromDate(date);
}

// ---- the session's screens

void dismissWhatTheMainStackPresents() {
  auto nav = KTAppManager::sharedManager().navigationController();
  if (nav && nav->presentedViewController()) nav->dismissViewControllerAnimatedCompletion(true);
}

// ---- the slots, one function per holder

// A container owned elsewhere is filled by its owner's installer, which may run before or after this one:
// its stand-in goes only where the slot is still empty, and the owner's part replaces it (SlotFill.h).
using platform::standInSlot;

void wireAppShellParts() {
  auto& parts = KTAppShellParts::shared();
  standInSlot(parts.makeSplitViewController, "KTAppShellParts.makeSplitViewController", "home", &makeTabletSplitView);
  standInSlot(parts.rightNavigationController, "KTAppShellParts.rightNavigationController", "home", &rightStackOf);
  standInSlot(parts.makeModalNavigationController, "KTAppShellParts.makeModalNavigationController", "app",
              [](const Controller& root) -> KTAppShellParts::Navigation { return platform::NavigationController::create(root); });
  standInSlot(parts.isModalNavigationController, "KTAppShellParts.isModalNavigationController", "app", [](const Controller& presented) {
    return std::dynamic_pointer_cast<platform::NavigationController>(presented) != nullptr;
  });
  standInSlot(parts.isKestrovalURL, "KTAppShellParts.isKestrovalURL", "app", &isOwnSchemeLink);
}

void wireUIShell() {
  auto& shell = KTAppShell::shared();
  shell.window = [] { return KTAppManager::sharedManager().window(); };
  shell.navigationController = [] { return KTAppManager::sharedManager().navigationController(); };
  shell.showLoginViewOfType = [](const std::string& type, bool withError) {
    KTAppManager::sharedManager().showLoginViewOfTypeWithError(type, withError);
  };
  shell.currentUserHasCards = [] { return KTUserSessionManager::sharedManager().doesCurrentUserHaveCards(); };
}

void wireSessionShell() {
  auto& shell = KTSessionShell::shared();
  shell.showHud = [](bool show, const std::string& text) { KTAppManager::sharedManager().showHudWithStr(show, text); };
  shell.showAlert = &showPlainAlert;
  shell.dismissPresentedViewController = &dismissWhatTheMainStackPresents;
  shell.clearExternalServiceAccountLinkedUserDefaults = [] {
    if (auto planner = KTAppManager::sharedManager().mapYourShowSyncManager()) {
      planner->clearExternalServiceAccountLinkedUserDefaults();
    }
  };
  shell.cancelAllLocalNotifications = [] { platform::LocalNotificationScheduler::sharedScheduler().cancelAllLocalNotifications(); };
}

void wirePlannerShell() {
  auto& shell = ExternalServiceSyncShell::shared();
  shell.showToast = [](const std::string& text) { KTToast::sharedToast().showWithMessage(text); };
  shell.showAlert = &showPlannerAlert;
  shell.presentSignIn = &presentPlannerSignIn;
  shell.lastSyncedText = &lastSyncedInDeviceZone;
}

void wireNeighbourServices() {
  auto& services = NeighbourServices::shared();

  services.registerForPushNotifications = &KTPushChannels::registerForPushNotifications;
  services.pushChannels = [] { return KTPushManager::sharedManager().channels(); };
  services.pushAddUniqueObjectForKey = [](const std::string& object, const std::string& key) {
    KTPushManager::sharedManager().addUniqueObjectForKey(object, key);
  };
  services.pushRemoveObjectForKey = [](const std::string& object, const std::string& key) {
    KTPushManager::sharedManager().removeObjectForKey(object, key);
  };
  services.pushSave = [] { KTPushManager::sharedManager().save(); };
  services.unsubscribeToPushNotificationsForGuideID = &KTPushChannels::unsubscribeToPushNotificationsForGuideID;
  services.removeFromFirstTimeSubscribedForGuide = &KTPushChannels::removeFromFirstTimeSubscribedForGuide;
  services.canOpenURL = [](const std::string& url) { return platform::Application::sharedApplication().canOpenURL(url); };

  services.themeStatusBarText = [] { KTAppManager::sharedManager().themeStatusBarText(); };
  services.tellDatabaseFileHeld = [](const std::string& path) {
    platform::dispatchMain([path] {
      HeldFileAlert::show(path);
      if (auto& leave = KTAppShellParts::shared().leaveGuideWhoseDatabaseIsHeld) leave();
    });
  };

  services.isStandalone = &KTAppInfo::isStandalone;
  services.guideProductId = &KTAppInfo::guideProductId;
  services.applicationVersion = &KTAppInfo::applicationVersion;
  services.logEvent = [](const std::string& event, const platform::Value& properties) {
    AnalyticsLogger::logEventWithUserInfo(event, properties);
  };
  services.analyticsMetaDataObjectForKey = &AnalyticsLogger::analyticsMetaDataObjectForKey;
  services.removeAnalyticsMetaDataObjectForKey = &AnalyticsLogger::removeAnalyticsMetaDataObjectForKey;
  services.setCrashReporterInt = [](const std::string& key, int value) {
    platform::CrashReporter::sharedReporter().setIntValueForKey(value, key);
  };
}

void wireServiceLayer() {
  // The session, the identity headers' install id and the sync up-calls.
  installServiceHooks();
  KTServiceIdentity::bundleVersion = [] { return KTAppInfo::bundleVersion().value_or(""); };
  KTServiceIdentity::applicationVersion = &KTAppInfo::applicationVersion;
  KTServiceRequest::setAlertPresenter(
      [](const std::string& title, const std::optional<std::string>& message, const std::string& button) {
        showPlainAlert(title, message.value_or(""), button);
      });
}

// The service layer's hooks are plain statics rather than shared objects: put them back with the rest.
[[maybe_unused]] const bool kServiceHooksReset = (platform::addSharedObjectReset(&kServiceHooksReset, [] {
  KTServiceIdentity::resetToDefaults();
  KTServiceRequest::setAlertPresenter(nullptr);
}), true);

}  // namespace

std::shared_ptr<platform::NavigationController> makeMainNavigationController() {
  // A single-guide build opens its guide at launch; a multi-guide build starts from its guide list.
  auto& makeRoot = KTAppShellParts::shared().makeRootViewController;
  auto root = !KTAppInfo::isStandalone() && makeRoot ? makeRoot() : nullptr;
  auto nav = KTNavigationController::createWithRootViewController(root);
  auto theme = KTThemeManager::sharedManager().currentTheme();
  if (auto background = theme->color(KTTheme::ColorName::app_bgd)) nav->view()->setBackgroundColor(*background);
  return nav;
}

void installAppShellWiring() {
  wireAppShellParts();
  wireUIShell();
  wireSessionShell();
  wirePlannerShell();
  wireNeighbourServices();
  wireServiceLayer();
}

}  // namespace kestroval
