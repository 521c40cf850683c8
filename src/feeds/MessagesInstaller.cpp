#include "feeds/MessagesInstaller.h"

#include "app/routing/KTScreenRegistry.h"
#include "feeds/messages/MessageDetailsViewController.h"
#include "feeds/messages/MessagesUpdateManager.h"
#include "feeds/messages/MessagesViewController.h"

namespace kestroval {

void installMessages() {
  MessagesUpdateManager::registerWithDataLayer();
  auto& registry = KTScreenRegistry::sharedRegistry();
  registry.registerScreen("MessagesViewController", [] { return MessagesViewController::create(); });
  registry.registerScreen("MessageDetailsViewController", [] { return MessageDetailsViewController::create(); });
}

}  // namespace kestroval
