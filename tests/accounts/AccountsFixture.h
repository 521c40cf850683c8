#pragma once
// The account screens over the application as it is wired (shell, router, accounts) with the main stack
// in a key window, the fake service with one e-mail account ("ann@example.com" / "secret-12"), and the
// helpers a person's actions need: typing into fields, tapping, reading and answering the alert on top.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "accounts/AccountsInstaller.h"
#include "app/AppScreensInstaller.h"
#include "app/AppShellWiring.h"
#include "app/KTAppManager.h"
#include "app/routing/KTRouterInstaller.h"
#include "app/screens/ModalNavigationViewController.h"
#include "data/AppDatabase.h"
#include "fake-service/FakeService.h"
#include "fake-service/FakeUserRoutes.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/ActionSheet.h"
#include "platform/kit/Application.h"
#include "platform/kit/Button.h"
#include "platform/kit/TextField.h"
#include "platform/kit/Touches.h"
#include "platform/kit/ViewController.h"
#include "platform/system/Reachability.h"
#include "service/KTSecurity.h"
#include "service/KTServiceSettings.h"
#include "service/KTSignInSettings.h"
#include "service/KTUserDataSync.h"
#include "service/KTUserSessionManager.h"
#include "support/ServiceAddress.h"
#include "support/MainStackRoot.h"
#include "support/ScreenFixture.h"

class AccountsFixture : public support::ScreenFixture {
 protected:
  static constexpr const char* kEmail = "ann@example.com";
  static constexpr const char* kPassword = "secret-12";

  void SetUp() override {
    ASSERT_TRUE(fake.start());
    support::useServiceAt(fake.baseURL());
    kestroval::KTSignInSettings::setOverride("KTSignInBundle", "com.kestroval.tests");
    ASSERT_TRUE(kestroval::AppDatabase::prepare(kestroval::LegacyData{}));
    kestroval::installAppScreens();
    kestroval::installAppShellWiring();
    kestroval::installRouter();
    kestroval::installAccounts();
    nav = support::showAsMainStackRoot(window, std::make_shared<platform::ViewController>());
    fakeservice::addAccount(fake, kEmail, kPassword, userRecord());
  }

  void TearDown() override {
    waitForSync();
    kestroval::KTUserDataSync::shared().cancelSyncTimer();
    kestroval::KTUserDataSync::shared().cancelUserTimers();
    kestroval::KTSignInSettings::clearOverrides();
    support::stopUsingService();
    fake.stop();
  }

  static platform::Value userRecord() {
    return {{"user_id", "u1"}, {"firstName", "Ann"}, {"lastName", "Lee"}, {"gender", "female"},
            {"accounts", platform::Value::array({{{"name", kEmail}, {"uuid", kEmail}, {"provider", "kestroval"}}})}};
  }

  kestroval::KTUserSessionManager& session() { return kestroval::KTUserSessionManager::sharedManager(); }

  void waitForSync() {
    auto& data = kestroval::KTUserDataSync::shared();
    for (int round = 0; round < 3; ++round) {
      if (auto todo = data.todoSyncManager()) todo->waitUntilAllTasksAreFinished();
      if (auto schedule = data.myScheduleItemManager()) schedule->waitUntilAllTasksAreFinished();
      support::pumpMainLoop();
    }
  }

  // Real sockets: the main loop runs in real time until the condition holds.
  static bool until(const std::function<bool()>& condition) { return support::runMainLoopUntil(condition, 10); }
  // Lets animations and appearance changes finish on the manual clock.
  static void settle(double seconds = 1) { support::runMainLoopFor(seconds); }

  // The modal stack the main stack presents, and its top screen as a class.
  std::shared_ptr<kestroval::ModalNavigationViewController> modal() const {
    return std::dynamic_pointer_cast<kestroval::ModalNavigationViewController>(nav->presentedViewController());
  }
  template <class Screen>
  std::shared_ptr<Screen> top() const {
    auto stack = modal();
    return stack ? std::dynamic_pointer_cast<Screen>(stack->topViewController()) : nullptr;
  }

  static void type(platform::TextField& field, const std::string& text) {
    field.becomeFirstResponder();
    field.insertText(text);
  }
  void replaceText(platform::TextField& field, const std::string& text) {
    field.becomeFirstResponder();
    while (!field.text().empty()) field.deleteBackward();
    field.insertText(text);
  }
  static void press(platform::Button& button) { button.sendActionsForControlEvents(platform::ControlEvents::TouchUpInside); }

  // The alert or sheet a person sees now.
  static std::shared_ptr<platform::AlertView> alert() {
    const auto& shown = platform::Application::sharedApplication().visibleAlerts();
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
      if (auto alert = std::dynamic_pointer_cast<platform::AlertView>(*it)) return alert;
    return nullptr;
  }
  static std::shared_ptr<platform::ActionSheet> sheet() {
    const auto& shown = platform::Application::sharedApplication().visibleAlerts();
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
      if (auto sheet = std::dynamic_pointer_cast<platform::ActionSheet>(*it)) return sheet;
    return nullptr;
  }
  static size_t alertCount() { return platform::Application::sharedApplication().visibleAlerts().size(); }
  static void answer(const std::string& button) {
    auto shown = alert();
    ASSERT_TRUE(shown);
    ASSERT_TRUE(shown->pressButtonWithTitle(button));
    settle(0.5);
  }

  fakeservice::FakeService fake;
  std::shared_ptr<kestroval::KTNavigationController> nav;
};
