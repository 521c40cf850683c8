#include "feeds/messages/MessagesUpdateManager.h"

#include <nlohmann/json.hpp>

#include "app/KTAppManager.h"
#include "app/routing/KTURL.h"
#include "app/screens/KTDevice.h"
#include "data/DataController.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "data/KTMessage.h"
#include "data/SQLManager.h"
#include "home/MenuItemButton.h"
#include "home/MenuItemOrganizer.h"
#include "home/MenuViewController.h"
#include "home/tablet/LeftMenuViewController.h"
#include "home/tablet/SplitViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/SlotFill.h"
#include "platform/foundation/Timer.h"
#include "platform/kit/NavigationController.h"
#include "service/KTQueuedRequestDelegate.h"
#include "service/KTService.h"
#include "service/KTServiceRequest.h"

namespace kestroval {

namespace {

// A stored message needs the service's id: without one it could neither be kept once nor marked read.
bool messagesPollerIsStorable(const platform::Value& element) {
  if (!element.is_object()) return false;
  auto id = element.find("id");
  return id != element.end() && id->is_number_integer();
}

}  // namespace

std::shared_ptr<MessagesUpdateManager> MessagesUpdateManager::initWithGuideProductId(const std::string& productId) {
  auto poller = std::shared_ptr<MessagesUpdateManager>(new MessagesUpdateManager(productId));
  std::weak_ptr<MessagesUpdateManager> weak = poller;
  auto& delegate = *poller->requestDelegate_;
  delegate.requestDidCompleteWithResponse = [weak](KTServiceRequest& request, const std::string& response) {
    if (auto self = weak.lock()) self->requestDidCompleteWithResponse(request, response);
  };
  delegate.requestDidTemporarilyFailWithError = [weak](KTServiceRequest& request, const platform::Error&) {
    if (auto self = weak.lock()) self->requestDidFail(request);
    return false;
  };
  delegate.requestDidPermanentlyFailWithError = [weak](KTServiceRequest& request, const platform::Error&) {
    if (auto self = weak.lock()) self->requestDidFail(request);
  };
  return poller;
}

MessagesUpdateManager::MessagesUpdateManager(std::string productId)
    : guidePid_(std::move(productId)),
      requestDelegate_(std::make_shared<KTQueuedRequestDelegate>()),
      storeQueue_(std::make_unique<platform::OperationQueue>()) {
  storeQueue_->setMaxConcurrentOperationCount(1);
  setInboxes();
}

MessagesUpdateManager::~MessagesUpdateManager() {
  if (messagesUpdateTimer_) messagesUpdateTimer_->invalidate();
}

void MessagesUpdateManager::registerWithDataLayer() {
  platform::fillSlot(NeighbourServices::shared().makeMessagesUpdateManager,
                     [](const std::string& productId) -> std::shared_ptr<GuideTimerService> {
                       return initWithGuideProductId(productId);
                     });
}

std::shared_ptr<MessagesUpdateManager> MessagesUpdateManager::currentGuidePoller() {
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  if (!guide || !guide->productIdentifier) return nullptr;
  return std::dynamic_pointer_cast<MessagesUpdateManager>(
      DataController::sharedDataController().messageUpdater(*guide->productIdentifier));
}

std::string MessagesUpdateManager::tagForInbox(const std::string& inboxId) { return "fetchMessagesForInbox" + inboxId; }

void MessagesUpdateManager::setInboxes() { inboxes_ = SQLManager::sharedSQLManager().messagesInboxIDs(); }

void MessagesUpdateManager::startMessagesUpdateTimer() {
  getLatestMessages();
  if (messagesUpdateTimer_) return;
  std::weak_ptr<MessagesUpdateManager> weak = weak_from_this();
  messagesUpdateTimer_ = platform::Timer::scheduledTimerOn(platform::RunLoop::main(), kUpdateInterval, true,
                                                           [weak](platform::Timer&) {
                                                             if (auto self = weak.lock()) self->getLatestMessages();
                                                           });
}

void MessagesUpdateManager::stopTimer() {
  if (messagesUpdateTimer_) messagesUpdateTimer_->invalidate();
  messagesUpdateTimer_.reset();
}

void MessagesUpdateManager::getLatestMessages() {
  for (const auto& inbox : inboxes_) sendMessageRequestForInbox(inbox);
}

void MessagesUpdateManager::sendMessageRequestForInbox(const std::string& inboxId) {
  auto minId = SQLManager::sharedSQLManager().getLastMessageFromInbox(inboxId);
  // The poller's own guide: the open guide may have changed since it started.
  auto request = KTServiceRequest::serviceRequestWithGraphPath(
      "guides/" + guidePid_ + "/messages/", platform::Value{{"inbox_id", inboxId}, {"min_id", std::to_string(minId)}},
      "GET", "", requestDelegate_);
  KTService::sharedService()->queueRequestWithTag(request, tagForInbox(inboxId));
}

std::string MessagesUpdateManager::inboxForRequest(const KTServiceRequest& request) const {
  for (const auto& inbox : inboxes_)
    if (tagForInbox(inbox) == request.tag()) return inbox;
  return "";
}

void MessagesUpdateManager::requestDidCompleteWithResponse(KTServiceRequest& request, const std::string& response) {
  const int status = request.statusCode();
  // An error page is no list of messages, whatever its body says.
  const bool success = status == 0 || (status >= 200 && status < 300);
  // A reply may hold thousands of messages: it is read and stored on the poller's own queue, in one
  // transaction, and the badges and the notice follow on the main thread once it is stored.
  std::weak_ptr<MessagesUpdateManager> weak = weak_from_this();
  const std::string inbox = inboxForRequest(request);
  storeQueue_->addOperationWithBlock([weak, inbox, success, status, response] {
    if (!success || !storeMessagesReply(response))
      KT_LOG("MessagesUpdateManager - reply is not a list of messages (HTTP " + std::to_string(status) + ")");
    platform::dispatchMain([weak, inbox, success] {
      auto self = weak.lock();
      if (!self || inbox.empty()) return;
      updateMessagesMenuItemBadgeForInbox(inbox);
      self->announceInbox(inbox, !success);
    });
  });
}

bool MessagesUpdateManager::storeMessagesReply(const std::string& response) {
  auto reply = platform::parseJSON(response);
  if (!reply || !reply->is_array()) return false;
  std::vector<KTMessage> messages;
  for (const auto& element : *reply) {
    // Stored as received; a message already stored keeps its row and its read mark.
    if (messagesPollerIsStorable(element)) messages.emplace_back(element);
  }
  if (!messages.empty()) (void)SQLManager::sharedSQLManager().insertMessages(messages);
  return true;
}

void MessagesUpdateManager::requestDidFail(KTServiceRequest& request) {
  auto inbox = inboxForRequest(request);
  if (!inbox.empty()) announceInbox(inbox, true);
}

void MessagesUpdateManager::announceInbox(const std::string& inboxId, bool failed) {
  platform::Value info{{"inbox", inboxId}};
  if (failed) info["failed"] = true;
  platform::NotificationCenter::defaultCenter().post(MessagesDidUpdateNotification, this, info);
}

void MessagesUpdateManager::updateMessagesMenuItemBadgeForInbox(const std::string& inboxId) {
  auto& app = KTAppManager::sharedManager();
  if (KTDevice::isPad()) {
    auto split = std::dynamic_pointer_cast<SplitViewController>(app.splitViewController());
    auto left = split ? split->leftNavigationController() : nullptr;
    if (auto menu = std::dynamic_pointer_cast<LeftMenuViewController>(left ? left->topViewController() : nullptr))
      menu->refreshMessageMenuItems();
    return;
  }
  auto nav = app.navigationController();
  if (!nav) return;
  const std::string count = std::to_string(SQLManager::sharedSQLManager().getUnreadMessageCountForInbox(inboxId));
  for (const auto& controller : nav->viewControllers()) {
    auto home = std::dynamic_pointer_cast<MenuViewController>(controller);
    auto organizer = home ? home->menuItemOrganizer() : nullptr;
    if (!organizer) continue;
    for (const auto& icon : organizer->menuItemsArray()) {
      auto item = icon ? icon->menuItemAR() : nullptr;
      auto link = item && item->url ? KTURL::URLWithString(*item->url) : nullptr;
      if (!link) continue;
      auto& query = link->queryParams();
      auto inbox = query.find("i");
      if (inbox != query.end() && inbox->second == inboxId) icon->addCounterBadge(count);
    }
  }
}

}  // namespace kestroval
