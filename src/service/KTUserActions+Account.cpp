// The direct account calls: nothing changes locally before the service answers; no retries.
#include <nlohmann/json.hpp>

#include "data/GuideDataManager.h"
#include "data/Guide.h"
#include "data/KTAccountProvider.h"
#include "data/KTUser.h"
#include "data/SQLManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "service/KTRemoteStore.h"
#include "service/KTServiceClient.h"
#include "service/KTSyncHTTPClient.h"
#include "service/KTUserActions.h"
#include "service/KTUserSessionManager.h"
#include "service/KTUserUtilities.h"
#include "service/ParameterEncoding.h"

namespace kestroval {

using platform::Value;

namespace {

KTServiceClient& account() { return KTServiceClient::sharedClient(); }
KTSyncHTTPClient& sync() { return KTSyncHTTPClient::sharedClient(); }

using ResultOf = std::function<Value(const Value& reply)>;

Value whole(const Value& reply) { return reply; }
Value nothing(const Value&) { return Value(); }
Value dataOnly(const Value& reply) {
  return reply.is_object() && reply.contains("data") ? reply["data"] : Value();
}

// Sends on a client and reports to the completion: success with the chosen part of the reply, failure
// with the error, wrapped (an expired session signs out instead) when asked.
void sendAccountRequest(HTTPClient& client, const platform::URLRequest& request, KTUserCompletion completion, ResultOf result,
          bool wrapped, std::function<void(const Value&)> beforeSuccess = nullptr) {
  HTTPFailureBlock failure = [completion](HTTPRequestOperation&, const platform::Error& error) {
    if (completion) completion(Value(), &error);
  };
  if (wrapped) failure = KTUserUtilities::errorResponseBlock(std::move(failure));
  client.enqueueHTTPRequestOperation(client.HTTPRequestOperationWithRequestSuccessFailure(
      request,
      [completion, result, beforeSuccess](HTTPRequestOperation&, const Value& reply) {
        if (beforeSuccess) beforeSuccess(reply);
        if (completion) completion(result(reply), nullptr);
      },
      std::move(failure)));
}

bool reachable(HTTPClient& client, KTUserActions& actions, bool alert = true) {
  auto* kt = dynamic_cast<KTHTTPClient*>(&client);
  if (!kt || kt->isNetworkReachable()) return true;
  if (alert) actions.showNetworkAlert();
  return false;
}

}  // namespace

void KTUserActions::authenticateOnKTWithParamsCompletion(const Value& params, KTUserCompletion completion) {
  if (!reachable(account(), *this)) return;
  auto request = account().multipartFormRequestWithMethodPathParameters("POST", "login/", params);
  sendAccountRequest(account(), request, std::move(completion), dataOnly, false);
}

void KTUserActions::createKTUserAccountCompletion(const Value& params, KTUserCompletion completion,
                                                  std::shared_ptr<platform::Image> avatar) {
  if (!reachable(account(), *this)) return;
  Value fields = params;
  if (fields.is_object()) fields.erase("avatar");
  if (avatar) {
    fields["avatar"] = jpegFileParameter(*avatar);
    // The new account shows its avatar at once, before the service has stored it.
    KTUser::setCachedProfileImage(avatar);
  }
  auto request = account().multipartFormRequestWithMethodPathParameters("POST", "user/", fields);
  sendAccountRequest(account(), request, std::move(completion), dataOnly, false);
}

void KTUserActions::resetPasswordCompletion(const std::string& email, KTUserCompletion completion) {
  if (!reachable(account(), *this)) return;
  auto request = account().requestWithMethodPathParameters("POST", "startresetpassword/", Value{{"email", email}});
  sendAccountRequest(account(), request, std::move(completion), whole, false);
}

void KTUserActions::linkAccountCompletion(const Value& params, KTUserCompletion completion) {
  if (!reachable(account(), *this)) return;
  auto request = account().multipartFormRequestWithMethodPathParameters("POST", "profile/account/", params);
  account().attachSessionTokenToRequest(request);
  sendAccountRequest(account(), request, std::move(completion), whole, true, [](const Value& reply) {
    SQLManager::sharedSQLManager().saveAccountProvider(KTAccountProvider(dataOnly(reply)));
    KTUserSessionManager::sharedManager().clearCurrentUserMemoryCache();
  });
}

void KTUserActions::unlinkAccountCompletion(const KTAccountProvider& linked, KTUserCompletion completion) {
  if (!reachable(account(), *this)) return;
  const Value params = linked.providerToDict();
  auto request = account().requestWithMethodPathParameters("DELETE", "profile/account/", params);
  account().attachSessionTokenToRequest(request);
  sendAccountRequest(account(), request, std::move(completion), whole, true, [params](const Value&) {
    SQLManager::sharedSQLManager().deleteAccountProvider(KTAccountProvider(params));
    KTUserSessionManager::sharedManager().clearCurrentUserMemoryCache();
  });
}

void KTUserActions::changeAccountPasswordCompletion(const Value& params, KTUserCompletion completion) {
  if (!reachable(account(), *this)) return;
  auto request = account().multipartFormRequestWithMethodPathParameters("POST", "profile/account/kt/", params);
  account().attachSessionTokenToRequest(request);
  sendAccountRequest(account(), request, std::move(completion), nothing, true);
}

void KTUserActions::deleteAccountWithCompletion(KTUserCompletion completion) {
  if (!reachable(account(), *this)) return;
  auto request = account().requestWithMethodPathParameters("DELETE", "profile/", Value());
  account().attachSessionTokenToRequest(request);
  sendAccountRequest(account(), request, std::move(completion), nothing, true);
}

void KTUserActions::logoutWithCompletion(KTUserCompletion completion, std::vector<platform::URLRequest> sendFirst) {
  account().operationQueue().cancelAllOperations();
  auto request = account().requestWithMethodPathParameters("POST", "logout/", Value());
  account().attachSessionTokenToRequest(request);
  auto operation = account().HTTPRequestOperationWithRequestSuccessFailure(
      request, [](HTTPRequestOperation&, const Value&) { KT_LOG("Logout request succeeded"); },
      KTUserUtilities::errorResponseBlock(
          [](HTTPRequestOperation&, const platform::Error& error) { KT_LOG("Logout request failed: " + error.localizedDescription); }));
  if (sendFirst.empty()) {
    account().enqueueHTTPRequestOperation(operation);
  } else {
    // The last changes travel with the old token, so they must reach the service before the sign-out does.
    platform::dispatchGlobal([operation, sendFirst = std::move(sendFirst)] {
      KTRemoteStore sender("", sync());
      for (const auto& change : sendFirst) {
        platform::Error error;
        if (!sender.sendSynchronousRequest(change, &error)) KT_LOG("Last changes before sign-out not sent");
      }
      account().enqueueHTTPRequestOperation(operation);
    });
  }
  if (completion) completion(Value(), nullptr);
}

void KTUserActions::changeAttendanceCompletion(bool attending, KTUserCompletion completion) {
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  const int guideId = guide ? guide->guideId() : 0;
  auto request = account().postRequestWithPathUrlParamsBodyParams(
      "attendance/" + std::to_string(guideId) + "/", Value{{"attending", attending ? "true" : "false"}}, Value());
  account().attachSessionTokenToRequest(request);
  sendAccountRequest(account(), request, std::move(completion), nothing, true);
}

void KTUserActions::setupExternalServiceSyncingCompletion(const Value& params, KTUserCompletion completion) {
  if (!reachable(sync(), *this)) return;
  auto request = sync().requestWithMethodPathParameters("POST", "ua/v2/external-service-to-guideuser/", params);
  sync().attachSessionTokenToRequest(request);
  sendAccountRequest(sync(), request, std::move(completion), whole, false);
}

void KTUserActions::syncWithExternalServiceCompletion(const Value& params, KTUserCompletion completion) {
  if (!reachable(sync(), *this)) return;
  auto request = sync().requestWithMethodPathParameters("POST", "ua/v2/external-service-sync-request/", params);
  sync().attachSessionTokenToRequest(request);
  sendAccountRequest(sync(), request, std::move(completion), whole, false);
}

void KTUserActions::checkSyncStatusCompletion(const Value& params,
                                              std::function<void(HTTPRequestOperation& operation)> completion) {
  if (!reachable(sync(), *this, false)) return;
  auto request = sync().requestWithMethodPathParameters("POST", "ua/v2/external-service-sync-status/", params);
  sync().attachSessionTokenToRequest(request);
  sync().enqueueHTTPRequestOperation(sync().HTTPRequestOperationWithRequestSuccessFailure(
      request, [completion](HTTPRequestOperation& op, const Value&) { if (completion) completion(op); },
      [completion](HTTPRequestOperation& op, const platform::Error&) { if (completion) completion(op); }));
}

}  // namespace kestroval
