#include "service/KTAttendeesReply.h"

#include <nlohmann/json.hpp>

namespace kestroval {

using platform::Value;

KTAttendeesReply KTAttendeesReply::read(const Value& reply) {
  KTAttendeesReply out;
  if (!reply.is_object()) return out;
  auto list = reply.find("data");
  if (list != reply.end() && list->is_array()) {
    for (const Value& element : *list) {
      if (!element.is_object()) continue;
      if (platform::integerForKey(element, "a") == 1) {
        out.updates.push_back(KTUserConnection::initWithCompressedInfo(element));
        continue;
      }
      // The id of a departed attendee may come bare or inside the user object.
      std::string uid = platform::stringForKey(element, "uid");
      if (auto user = element.find("usr"); uid.empty() && user != element.end()) uid = platform::stringForKey(*user, "uid");
      if (!uid.empty()) out.removals.push_back(uid);
    }
  }
  out.serverTime = platform::doubleForKey(reply, "server_time");
  return out;
}

}  // namespace kestroval
