#include "service/EventStoreManager.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/Log.h"
#include "platform/foundation/SharedSlot.h"
#include "service/KTSyncHTTPClient.h"

namespace kestroval {

using platform::Value;

namespace {

void send(const platform::URLRequest& request, std::function<Value(const Value&)> result, KTUserCompletion completion) {
  auto& client = KTSyncHTTPClient::sharedClient();
  client.enqueueHTTPRequestOperation(client.HTTPRequestOperationWithRequestSuccessFailure(
      request,
      [result, completion](HTTPRequestOperation&, const Value& reply) {
        KT_LOG("Success");
        if (completion) completion(result(reply), nullptr);
      },
      [completion](HTTPRequestOperation&, const platform::Error& error) {
        KT_LOG("Error");
        if (completion) completion(Value(), &error);
      }));
}

}  // namespace

EventStoreManager& EventStoreManager::sharedManager() {
  static platform::SharedSlot<EventStoreManager> slot(
      [] { return std::shared_ptr<EventStoreManager>(new EventStoreManager()); });
  return slot.get();
}

void EventStoreManager::getEventAttendanceInfoForGuideIDWithCompletion(int guideID, KTUserCompletion completion) {
  auto& client = KTSyncHTTPClient::sharedClient();
  auto request = client.requestWithMethodPathParameters("GET", "ua/v2/schedule_connections/", Value{{"guide", guideID}});
  client.attachSessionTokenToRequest(request);
  send(request, [](const Value& reply) { return reply.is_object() ? reply.value("objects", Value()) : Value(); },
       std::move(completion));
}

void EventStoreManager::getEventAttendanceCountForEventIDWithCompletion(int eventID, KTUserCompletion completion) {
  auto& client = KTSyncHTTPClient::sharedClient();
  auto request = client.requestWithMethodPathParameters("GET", "ua/v2/limited_event/" + std::to_string(eventID) + "/",
                                                        Value());
  send(request, [](const Value& reply) { return reply; }, std::move(completion));
}

}  // namespace kestroval
