// Pending connection and card changes: written locally first, sent, confirmed or marked failed, resent.
#include "service/KTUserActions.h"

#include <nlohmann/json.hpp>

#include "data/SQLManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SharedSlot.h"
#include "service/KTServiceClient.h"
#include "service/KTSessionShell.h"
#include "service/KTUserSessionManager.h"
#include "service/KTUserUtilities.h"

namespace kestroval {

using platform::Value;

namespace {

constexpr int kSynced = KTUserConnection::kNetworkSynced;
constexpr int kPending = KTUserConnection::kNetworkPending;
constexpr int kFailed = KTUserConnection::kNetworkFailed;

KTServiceClient& client() { return KTServiceClient::sharedClient(); }
SQLManager& sql() { return SQLManager::sharedSQLManager(); }

void enqueue(const platform::URLRequest& request, HTTPSuccessBlock success, HTTPFailureBlock failure) {
  client().enqueueHTTPRequestOperation(
      client().HTTPRequestOperationWithRequestSuccessFailure(request, std::move(success), std::move(failure)));
}

// The path of one record under its endpoint ("card/<id>/"); none for an id from a reply that could name
// another path.
std::optional<std::string> recordPath(const std::string& endpoint, const std::string& id) {
  auto segment = HTTPClient::pathSegment(id);
  if (!segment) return std::nullopt;
  return endpoint + *segment + "/";
}

// A change whose id names no path of its own is never sent: it fails as a request to a bad address does.
void failUnsent(const HTTPFailureBlock& failure) {
  KT_LOG("Refused to send a change whose id is not one path segment");
  auto operation = client().HTTPRequestOperationWithRequestSuccessFailure(platform::URLRequest(""), nullptr, failure);
  platform::Error error{platform::kURLErrorDomain, platform::kURLErrorBadURL, "The record's id names no address", 0, {}};
  platform::dispatchMain([operation, failure, error] { failure(*operation, error); });
}

Value bodyOf(const platform::Error& error) {
  Value body = platform::parseJSON(error.recoverySuggestion).value_or(Value());
  return body.is_object() ? body : Value::object();
}

Value dataOf(const Value& reply) {
  return reply.is_object() && reply.contains("data") && reply["data"].is_object() ? reply["data"] : Value();
}

void complete(const KTUserCompletion& completion, const Value& result, const platform::Error* error) {
  if (completion) completion(result, error);
}

Value userResult(const KTUserConnection& connection) {
  Value user{{"user_id", connection.userID}, {"firstName", connection.firstName}, {"lastName", connection.lastName}};
  return Value{{"user", user}};
}

std::string currentUserID() {
  auto user = KTUserSessionManager::sharedManager().currentUser();
  return user ? user->userID : std::string();
}

}  // namespace

KTUserActions& KTUserActions::sharedActions() {
  static platform::SharedSlot<KTUserActions> slot([] { return std::shared_ptr<KTUserActions>(new KTUserActions()); });
  return slot.get();
}

void KTUserActions::postUserNotification(const KTUserConnection& connection) {
  platform::NotificationCenter::defaultCenter().post(connection.userID, &connection);
}

void KTUserActions::postConnectionsChanged() {
  platform::NotificationCenter::defaultCenter().post(kConnectionsChangedNotification, &sharedActions());
}

// ---- connections

// Accept and outbound request share their answer: the service's connection, synced; a 409 means the
// service already holds it.
void KTUserActions::sendConnectionRequest(const KTUserConnection& connection, const Value& parameters,
                                          KTUserCompletion completion) {
  auto request = client().requestWithMethodPathParameters("POST", "connection/", parameters);
  client().attachSessionTokenToRequest(request);
  enqueue(
      request,
      [connection = KTUserConnection(connection), completion](HTTPRequestOperation&, const Value& reply) mutable {
        connection.updateWithInfo(dataOf(reply));
        connection.networkRequestStatus = kSynced;
        sql().updateUserConnections({connection});
        postUserNotification(connection);
        postConnectionsChanged();
        complete(completion, userResult(connection), nullptr);
      },
      KTUserUtilities::errorResponseBlock([connection = KTUserConnection(connection), completion](HTTPRequestOperation&, const platform::Error& error) mutable {
        const bool known = error.statusCode == 409;
        if (known) connection.updateWithInfo(dataOf(bodyOf(error)));
        connection.networkRequestStatus = known ? kSynced : kFailed;
        sql().updateUserConnections({connection});
        complete(completion, userResult(connection), known ? nullptr : &error);
        postUserNotification(connection);
      }));
}

void KTUserActions::acceptConnectionWithCardIDCompletion(KTUserConnection connection, const std::string& cardID,
                                                         KTUserCompletion completion) {
  connection.networkRequestStatus = kPending;
  connection.pendingState = 1;
  connection.cardID = cardID;
  postUserNotification(connection);
  sql().updateUserConnections({connection});
  sendConnectionRequest(connection, Value{{"user_id", connection.userID}, {"card_id", cardID}}, std::move(completion));
}

void KTUserActions::addOutboundConnectionShareCardIDAtEventIDCompletion(KTUserConnection connection,
                                                                        const std::string& cardID,
                                                                        const std::string& guideID,
                                                                        KTUserCompletion completion) {
  connection.networkRequestStatus = kPending;
  connection.pendingState = 3;
  connection.cardID = cardID;
  connection.guideID = guideID;
  postUserNotification(connection);
  sql().updateOrCreateUserConnections({connection});
  sendConnectionRequest(connection, Value{{"user_id", connection.userID}, {"card_id", cardID}, {"guide_id", guideID}},
                        std::move(completion));
}

void KTUserActions::ignoreConnectionCompletion(KTUserConnection connection, KTUserCompletion completion) {
  connection.networkRequestStatus = kPending;
  connection.pendingState = 0;
  postUserNotification(connection);
  sql().updateUserConnections({connection});
  auto failure = KTUserUtilities::errorResponseBlock(
      [connection, completion](HTTPRequestOperation&, const platform::Error& error) mutable {
        if (error.statusCode == 404) {
          connection.state = connection.pendingState;
          connection.networkRequestStatus = kSynced;
        } else {
          connection.networkRequestStatus = kFailed;
        }
        sql().updateUserConnections({connection});
        complete(completion, userResult(connection), &error);
        postUserNotification(connection);
      });
  auto path = recordPath("connection/", connection.userID);
  if (!path) return failUnsent(failure);
  auto request = client().postRequestWithPathUrlParamsBodyParams(*path, Value{{"action", "delete"}}, Value());
  client().attachSessionTokenToRequest(request);
  enqueue(
      request,
      [connection, completion](HTTPRequestOperation&, const Value& reply) mutable {
        connection.updateWithInfo(dataOf(reply));
        connection.networkRequestStatus = kSynced;
        sql().deleteUserConnections({connection});
        postUserNotification(connection);
        postConnectionsChanged();
        complete(completion, Value{{"response", "success"}}, nullptr);
      },
      failure);
}

void KTUserActions::updateConnectionNoteCompletion(KTUserConnection connection, KTUserCompletion completion) {
  updateConnectionNoteCompletionTimestamp(std::move(connection), std::move(completion), KTServiceClient::getTimestamp());
}

void KTUserActions::updateConnectionNoteCompletionTimestamp(KTUserConnection connection, KTUserCompletion completion,
                                                            double timestamp) {
  connection.pendingState = 5;
  connection.networkRequestStatus = kPending;
  connection.timestamp = timestamp;
  postUserNotification(connection);
  sql().updateUserConnections({connection});
  auto failure = KTUserUtilities::errorResponseBlock(
      [connection, completion](HTTPRequestOperation&, const platform::Error& error) mutable {
        if (error.statusCode == 404) {
          Value body = bodyOf(error);
          if (platform::integerForKey(body, "code") == 9) {
            connection.updateWithInfo(dataOf(body));
          } else {
            connection.state = 0;
          }
          connection.networkRequestStatus = kSynced;
        } else {
          connection.networkRequestStatus = kFailed;
        }
        sql().updateUserConnections({connection});
        complete(completion, userResult(connection), &error);
      });
  auto path = recordPath("connection/", connection.userID);
  if (!path) return failUnsent(failure);
  auto request = client().postRequestWithPathUrlParamsBodyParams(*path, Value{{"action", "edit"}},
                                                                 Value{{"note", connection.note}});
  client().attachSessionTokenAndTimestampToRequest(timestamp, request);
  enqueue(
      request,
      [connection, completion, timestamp](HTTPRequestOperation&, const Value& reply) {
        Value data = dataOf(reply);
        if (!data.is_null()) {
          KTUserConnection fresh(data);
          double stored = sql().getTimestampForTypeObjectIDUserID("connection", std::nullopt, fresh.userID);
          if (stored <= timestamp) {
            fresh.networkRequestStatus = kSynced;
            sql().updateUserConnections({fresh});
          }
          postUserNotification(fresh);
        }
        complete(completion, userResult(connection), nullptr);
      },
      failure);
}

// ---- cards

void KTUserActions::createOrUpdateCardCompletion(KTUserCard card, KTUserCompletion completion) {
  createOrUpdateCardCompletionTimestamp(std::move(card), std::move(completion), KTServiceClient::getTimestamp());
}

void KTUserActions::createOrUpdateCardCompletionTimestamp(KTUserCard card, KTUserCompletion completion,
                                                          double timestamp) {
  const Value fields = card.cardToDict();
  card.timestamp = timestamp;
  card.networkRequestStatus = kPending;
  card.pendingState = KTUserCard::kPendingCreateOrUpdate;
  sql().updateOrCreateCard(card);
  auto request = client().multipartFormRequestWithMethodPathParameters("POST", "card/", fields);
  client().attachSessionTokenAndTimestampToRequest(timestamp, request);
  enqueue(
      request,
      [card, completion, timestamp](HTTPRequestOperation&, const Value& reply) {
        Value data = dataOf(reply);
        auto& manager = sql();
        if (!data.is_null() && manager.doesCardExistForUser(card.cardID, card.userID) &&
            manager.getTimestampForTypeObjectIDUserID("card", card.cardID, card.userID) <= timestamp) {
          KTUserCard fresh(data);
          if (fresh.userID.empty()) fresh.userID = card.userID;
          fresh.networkRequestStatus = kSynced;
          manager.updateOrCreateCard(fresh);
          KTUserSessionManager::sharedManager().clearCurrentUserMemoryCache();
        }
        complete(completion, Value(), nullptr);
      },
      KTUserUtilities::errorResponseBlock([card, completion, timestamp](HTTPRequestOperation&, const platform::Error& error) {
        if (auto stored = sql().getCardWithIDUserID(card.cardID, card.userID)) {
          if (timestamp >= stored->timestamp && stored->networkRequestStatus != kSynced) {
            stored->networkRequestStatus = kFailed;
            sql().updateOrCreateCard(*stored);
          }
        }
        complete(completion, Value(), &error);
      }));
  KTUserSessionManager::sharedManager().clearCurrentUserMemoryCache();
}

void KTUserActions::deleteCardCompletion(KTUserCard card, KTUserCompletion completion) {
  deleteCardCompletionTimestamp(std::move(card), std::move(completion), KTServiceClient::getTimestamp());
}

void KTUserActions::deleteCardCompletionTimestamp(KTUserCard card, KTUserCompletion completion, double timestamp) {
  card.timestamp = timestamp;
  card.networkRequestStatus = kPending;
  card.pendingState = KTUserCard::kPendingDelete;
  sql().updateOrCreateCard(card);
  auto failure = KTUserUtilities::errorResponseBlock(
      [card, completion, timestamp](HTTPRequestOperation&, const platform::Error& error) mutable {
        const int status = error.statusCode;
        if (status == 404) {
          // The service has no such card: the delete is done, and the card must not come back.
          sql().deleteCard(card);
        } else if (!sql().doesCardExistForUser(card.cardID, card.userID) || status == 409) {
          Value body = bodyOf(error);
          if (status == 409 && platform::integerForKey(body, "code") == 10) card.updateWithInfo(dataOf(body));
          card.networkRequestStatus = kSynced;
          card.pendingState = KTUserCard::kPendingCreateOrUpdate;
          sql().updateOrCreateCard(card);
        } else if (auto stored = sql().getCardWithIDUserID(card.cardID, card.userID)) {
          if (timestamp >= stored->timestamp && stored->networkRequestStatus != kSynced) {
            card.networkRequestStatus = kFailed;
            sql().updateOrCreateCard(card);
          }
        }
        complete(completion, Value(), &error);
      });
  KTUserSessionManager::sharedManager().clearCurrentUserMemoryCache();
  auto path = recordPath("card/", card.cardID);
  if (!path) return failUnsent(failure);
  auto request = client().multipartFormRequestWithMethodPathParameters("DELETE", *path, Value());
  client().attachSessionTokenAndTimestampToRequest(timestamp, request);
  enqueue(
      request,
      [card, completion, timestamp](HTTPRequestOperation&, const Value&) {
        if (sql().getTimestampForTypeObjectIDUserID("card", card.cardID, card.userID) <= timestamp) {
          sql().deleteCard(card);
          KTUserSessionManager::sharedManager().clearCurrentUserMemoryCache();
        }
        complete(completion, Value(), nullptr);
      },
      failure);
}

// ---- resending

void KTUserActions::resendPendingRequests() {
  resendUserCardRequestsWithStatus(kPending);
  resendUserConnectionRequestsWithStatus(kPending);
}

void KTUserActions::resendFailedRequests() {
  KT_LOG("Resending failed requests");
  resendUserCardRequestsWithStatus(kFailed);
  resendUserConnectionRequestsWithStatus(kFailed);
}

void KTUserActions::resendUserCardRequestsWithStatus(int status) {
  const std::string userID = currentUserID();
  if (userID.empty()) return;
  for (const KTUserCard& card : sql().getPendingCardsWithStatusForUser(status, userID)) {
    double timestamp = sql().getTimestampForTypeObjectIDUserID("card", card.cardID, userID);
    if (card.pendingState == KTUserCard::kPendingDelete) {
      deleteCardCompletionTimestamp(card, nullptr, timestamp);
    } else if (card.pendingState == KTUserCard::kPendingCreateOrUpdate) {
      createOrUpdateCardCompletionTimestamp(card, nullptr, timestamp);
    }
  }
}

void KTUserActions::resendUserConnectionRequestsWithStatus(int status) {
  for (const KTUserConnection& connection : sql().getUserConnectionRequestsWithStatus(status)) {
    double timestamp = sql().getTimestampForTypeObjectIDUserID("connection", std::nullopt, connection.userID);
    switch (connection.pendingState) {
      case 1: acceptConnectionWithCardIDCompletion(connection, connection.cardID, nullptr); break;
      case 3:
        addOutboundConnectionShareCardIDAtEventIDCompletion(connection, connection.cardID, connection.guideID, nullptr);
        break;
      case 5: updateConnectionNoteCompletionTimestamp(connection, nullptr, timestamp); break;
      case 0:
      case 4: ignoreConnectionCompletion(connection, nullptr); break;
      case 2: KT_LOG("Connection with pending state 2 is not resent"); break;
      default: break;
    }
  }
}

void KTUserActions::beginNetworkRetryTimer() {
  if (isRetryTimerValid()) return;
  retryTimer_ = platform::Timer::scheduledTimerOn(platform::RunLoop::main(), retryInterval_, true,
                                                  [](platform::Timer&) { sharedActions().resendFailedRequests(); });
}

void KTUserActions::invalidateTimer() {
  if (retryTimer_) retryTimer_->invalidate();
  retryTimer_.reset();
}

void KTUserActions::showNetworkAlert() {
  auto& shell = KTSessionShell::shared();
  if (shell.showHud) shell.showHud(false, "");
  if (shell.showAlert) shell.showAlert("No Network Connection", "This action requires internet access", "OK");
}

}  // namespace kestroval
