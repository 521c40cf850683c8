// Replies of the service: read as the request queue reads them, then handed to the models that the
// account, my-schedule and to-do code build from replies.
#include <nlohmann/json.hpp>

#include "data/KTMyScheduleItem.h"
#include "data/KTTodo.h"
#include "data/KTTodoList.h"
#include "data/KTUser.h"
#include "data/KTUserConnection.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Value.h"

namespace {

void readModels(const platform::Value& info) {
  (void)kestroval::KTUser(info);
  (void)kestroval::KTUserConnection::initWithCompressedInfo(info);
  (void)kestroval::KTMyScheduleItem::initWithInfo(info);
  (void)kestroval::KTTodo::initWithInfo(info);
  (void)kestroval::KTTodoList::initWithInfo(info);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parsed = platform::parseJSON(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed) return 0;
  const platform::Value& reply = *parsed;
  readModels(reply);
  if (reply.is_array()) {
    for (const auto& element : reply) readModels(element);
  } else if (reply.is_object()) {
    for (const auto& [key, element] : reply.items()) {
      if (element.is_array()) {
        for (const auto& item : element) readModels(item);
      } else {
        readModels(element);
      }
    }
  }
  return 0;
}
