#include "service/KTUserStore.h"

#include <nlohmann/json.hpp>

#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "data/KTUserConnection.h"
#include "data/SQLManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SharedSlot.h"
#include "platform/foundation/UserDefaults.h"
#include "service/KTAttendeesReply.h"
#include "service/KTServiceClient.h"
#include "service/ParameterEncoding.h"
#include "service/KTSyncHTTPClient.h"
#include "service/KTUserSessionManager.h"
#include "service/KTUserUtilities.h"

namespace kestroval {

using platform::Value;

namespace {

KTServiceClient& accountClient() { return KTServiceClient::sharedClient(); }
SQLManager& storeSQL() { return SQLManager::sharedSQLManager(); }
platform::UserDefaults& defaults() { return platform::UserDefaults::standardUserDefaults(); }

Value connectionList(const std::vector<KTUserConnection>& connections) {
  Value users = Value::array();
  for (const auto& c : connections) {
    users.push_back({{"user_id", c.userID}, {"firstName", c.firstName}, {"lastName", c.lastName}, {"state", c.state},
                     {"networkRequestStatus", c.networkRequestStatus}});
  }
  return users;
}

Value userValue(const KTUser& user) {
  Value info = user.userToDict();
  info["user_id"] = user.userID;
  return info;
}

// The number's text as the query wants it: integral values without a fraction.
Value sinceValue(double since) {
  if (since == static_cast<double>(static_cast<int64_t>(since))) return static_cast<int64_t>(since);
  return since;
}

void enqueueAccountRequest(HTTPClient& client, const platform::URLRequest& request, HTTPSuccessBlock success, HTTPFailureBlock failure) {
  client.enqueueHTTPRequestOperation(
      client.HTTPRequestOperationWithRequestSuccessFailure(request, std::move(success), std::move(failure)));
}

}  // namespace

KTUserStore& KTUserStore::sharedStore() {
  static platform::SharedSlot<KTUserStore> slot([] { return std::shared_ptr<KTUserStore>(new KTUserStore()); });
  return slot.get();
}

void KTUserStore::updateKTUserAccountCompletion(const KTUser& user, KTUserCompletion completion) {
  auto& session = KTUserSessionManager::sharedManager();
  if (!accountClient().isNetworkReachable()) {
    KT_LOG("Need Network Connection");
    session.clearCurrentUserMemoryCache();
    platform::Error offline{platform::kURLErrorDomain, -1009, "The network cannot be reached", 0, {}};
    if (completion) completion(Value(), &offline);
    return;
  }
  storeSQL().updateUser(user);
  platform::NotificationCenter::defaultCenter().post(kRefreshContextMenuNotification, this);
  Value fields = user.userToDict();
  // A newly picked image travels as the file part in place of its old address.
  if (auto picked = user.profileImage()) fields["avatar"] = jpegFileParameter(*picked);
  if (auto picked = user.coverImage()) fields["cover"] = jpegFileParameter(*picked);
  auto request = accountClient().multipartFormRequestWithMethodPathParameters("POST", "profile/", fields);
  accountClient().attachSessionTokenToRequest(request);
  session.clearCurrentUserMemoryCache();
  enqueueAccountRequest(
      accountClient(), request,
      [completion](HTTPRequestOperation&, const Value& reply) {
        Value data = reply.value("data", Value::object());
        if (data.is_object() && data.contains("user") && data["user"].is_object()) {
          storeSQL().updateUser(KTUser(data["user"]));
          KTUserSessionManager::sharedManager().clearCurrentUserMemoryCache();
        }
        if (completion) completion(Value(), nullptr);
      },
      KTUserUtilities::errorResponseBlock([completion](HTTPRequestOperation&, const platform::Error& error) {
        KT_LOG("Profile update failed: " + error.localizedDescription);
        if (completion) completion(Value(), &error);
      }));
}

void KTUserStore::getCurrentUserWithCompletion(KTUserCompletion completion) {
  if (completion) {
    auto user = KTUserSessionManager::sharedManager().currentUser();
    completion(Value{{"user", user ? userValue(*user) : Value()}, {"cached", true}}, nullptr);
  }
  if (!accountClient().isNetworkReachable()) {
    KT_LOG("Need Network Connection");
    return;
  }
  auto request = accountClient().requestWithMethodPathParameters("GET", "profile/", Value());
  accountClient().attachSessionTokenToRequest(request);
  enqueueAccountRequest(
      accountClient(), request,
      [this, completion](HTTPRequestOperation&, const Value& reply) {
        Value data = reply.is_object() ? reply.value("data", Value()) : Value();
        if (!data.is_object() || !data.contains("user") || !data["user"].is_object()) {
          if (completion) completion(Value(), nullptr);
          return;
        }
        KTUser fetched(data["user"]);
        KTUser::setCachedProfileImageWithURL(fetched.profileImageURL);
        KTUser::setCachedCoverImageWithURL(fetched.coverImageURL);
        storeSQL().updateUser(fetched);
        auto& session = KTUserSessionManager::sharedManager();
        session.setCurrentUser(std::nullopt);
        if (auto user = session.currentUser()) {
          if (completion) completion(Value{{"user", userValue(*user)}}, nullptr);
          platform::NotificationCenter::defaultCenter().post(kUserProfileChangedNotification, this,
                                                             Value{{"user", userValue(*user)}});
        }
      },
      KTUserUtilities::errorResponseBlock([completion](HTTPRequestOperation&, const platform::Error& error) {
        if (completion) completion(Value(), &error);
      }));
}

void KTUserStore::getUserConnectionsCompletion(const Value& params, KTUserCompletion completion) {
  const bool cacheOnly = params.is_object() && platform::boolForKey(params, "cache_only");
  ConnectionRecordsCompletion answer;
  if (completion) {
    answer = [completion](std::vector<KTUserConnection> connections, bool cached, const platform::Error* error) {
      if (error) return completion(Value(), error);
      Value result = Value::object();
      result["users"] = connectionList(connections);
      if (cached) result["cached"] = true;
      completion(result, nullptr);
    };
  }
  getUserConnectionRecordsCompletion(cacheOnly, std::move(answer));
}

void KTUserStore::getUserConnectionRecordsCompletion(bool cacheOnly, ConnectionRecordsCompletion completion) {
  if (completion) completion(storeSQL().getActiveOrInboundUserConnectionRequests(), true, nullptr);
  if (cacheOnly) return;
  if (defaults().objectForKey(kUserConnectionsTimestampKey).is_null()) defaults().setDoubleForKey(0, kUserConnectionsTimestampKey);
  const double since = defaults().doubleForKey(kUserConnectionsTimestampKey);
  auto request = accountClient().requestWithMethodPathParameters("GET", "connection/", Value{{"since", sinceValue(since)}});
  accountClient().attachSessionTokenToRequest(request);
  enqueueAccountRequest(
      accountClient(), request,
      [this, completion](HTTPRequestOperation&, const Value& reply) {
        std::vector<KTUserConnection> local = storeSQL().getUserConnectionRequestsWithStatus(KTUserConnection::kNetworkFailed);
        for (auto& pending : storeSQL().getUserConnectionRequestsWithStatus(KTUserConnection::kNetworkPending)) {
          local.push_back(std::move(pending));
        }
        std::vector<KTUserConnection> updates, removals;
        Value list = reply.is_object() ? reply.value("data", Value::array()) : Value::array();
        if (list.is_array()) {
          for (const Value& element : list) {
            KTUserConnection connection(element);
            connection.networkRequestStatus = KTUserConnection::kNetworkSynced;
            bool localWins = std::any_of(local.begin(), local.end(),
                                         [&](const KTUserConnection& l) { return l.userID == connection.userID; });
            if (localWins) continue;
            if (connection.state == 0 || connection.state == 4) {
              removals.push_back(connection);
            } else if (connection.state >= 1 && connection.state <= 3) {
              updates.push_back(connection);
            }
          }
        }
        storeSQL().updateOrCreateUserConnections(updates);
        storeSQL().deleteUserConnections(removals);
        defaults().setDoubleForKey(reply.is_object() ? platform::doubleForKey(reply, "server_time") : 0,
                                   kUserConnectionsTimestampKey);
        platform::NotificationCenter::defaultCenter().post(kConnectionsChangedNotification, this);
        if (completion) completion(storeSQL().getActiveOrInboundUserConnectionRequests(), false, nullptr);
      },
      KTUserUtilities::errorResponseBlock([completion](HTTPRequestOperation&, const platform::Error& error) {
        defaults().setDoubleForKey(0, kUserConnectionsTimestampKey);
        if (completion) completion({}, false, &error);
      }));
}

void KTUserStore::getAttendeesWithCompletion(KTUserCompletion completion) {
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  if (!guide) {
    // Attendees belong to a guide; without one there is nothing to ask for.
    platform::Error noGuide{"KTUserStore", 1, "No guide is open", 0, {}};
    if (completion) completion(Value(), &noGuide);
    return;
  }
  const std::string key = std::to_string(guide->guideId());
  Value stamps = defaults().dictionaryForKey(kAttendeesTimestampKey);
  if (!stamps.is_object()) stamps = Value::object();
  if (!stamps.contains(key)) {
    stamps[key] = 0.0;
    defaults().setObjectForKey(stamps, kAttendeesTimestampKey);
    defaults().synchronize();
  }
  const double since = platform::doubleForKey(stamps, key);
  auto request = accountClient().requestWithMethodPathParameters("GET", "guide/" + key + "/attendees/",
                                                           Value{{"since", sinceValue(since)}});
  accountClient().attachSessionTokenToRequest(request);
  enqueueAccountRequest(
      accountClient(), request,
      [key, completion](HTTPRequestOperation&, const Value& reply) {
        auto attendees = KTAttendeesReply::read(reply);
        storeSQL().deleteAttendees(attendees.removals);
        storeSQL().updateAttendees(attendees.updates);
        Value stamps = defaults().dictionaryForKey(kAttendeesTimestampKey);
        if (!stamps.is_object()) stamps = Value::object();
        stamps[key] = attendees.serverTime;
        defaults().setObjectForKey(stamps, kAttendeesTimestampKey);
        defaults().synchronize();
        if (completion) completion(Value(), nullptr);
      },
      KTUserUtilities::errorResponseBlock([completion](HTTPRequestOperation&, const platform::Error& error) {
        if (completion) completion(Value(), &error);
      }));
}

void KTUserStore::getUserConnectionsForEventCompletionBlock(
    int64_t eventID, std::function<void(std::optional<std::vector<KTUser>>, const platform::Error*)> completion) {
  auto& client = KTSyncHTTPClient::sharedClient();
  auto request = client.requestWithMethodPathParameters(
      "GET", "ua/v2/event-connections/" + std::to_string(eventID) + "/", Value());
  client.attachSessionTokenToRequest(request);
  enqueueAccountRequest(
      client, request,
      [completion](HTTPRequestOperation&, const Value& reply) {
        std::vector<KTUser> users;
        Value objects = reply.is_object() ? reply.value("objects", Value::array()) : Value::array();
        if (objects.is_array()) {
          for (const Value& element : objects) users.emplace_back(element);
        }
        if (completion) completion(users, nullptr);
      },
      [completion](HTTPRequestOperation&, const platform::Error& error) {
        if (completion) completion(std::nullopt, &error);
      });
}

void KTUserStore::beginRefreshDataTimer() {
  if (isRefreshTimerValid()) return;
  refreshTimer_ = platform::Timer::scheduledTimerOn(platform::RunLoop::main(), refreshInterval_, true,
                                                    [](platform::Timer&) { sharedStore().refreshDataFired(); });
}

void KTUserStore::invalidateTimer() {
  if (refreshTimer_) refreshTimer_->invalidate();
  refreshTimer_.reset();
}

void KTUserStore::refreshDataFired() {
  KT_LOG("Refreshing user data");
  if (!KTUserSessionManager::sharedManager().doesUserExist()) return;
  getCurrentUserWithCompletion(nullptr);
  getUserConnectionsCompletion(Value::object(), nullptr);
}

}  // namespace kestroval
