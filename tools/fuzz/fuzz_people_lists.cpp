// The people lists of the account service: a guide's attendees changed since a time (who is there, who
// left, the next mark), the user's connections with their cards, and the user's own cards.
#include <nlohmann/json.hpp>
#include <string_view>

#include "data/KTUser.h"
#include "data/KTUserCard.h"
#include "data/KTUserConnection.h"
#include "platform/foundation/JSON.h"
#include "service/KTAttendeesReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto reply = platform::parseJSON(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!reply) return 0;
  (void)kestroval::KTAttendeesReply::read(*reply);
  (void)kestroval::KTUser(*reply);
  if (!reply->is_object()) return 0;
  if (auto list = reply->find("data"); list != reply->end() && list->is_array()) {
    for (const auto& element : *list) {
      (void)kestroval::KTUserConnection(element);
      if (element.is_object()) (void)kestroval::KTUserCard(element);
    }
  }
  return 0;
}
