#include "service/KTUserUtilities.h"
#include "platform/foundation/JSON.h"

#include <mutex>
#include <nlohmann/json.hpp>

namespace kestroval {

namespace {
std::mutex gUtilitiesMutex;
KTUserUtilities::SessionHooks gHooks;

KTUserUtilities::SessionHooks hooks() {
  std::lock_guard lock(gUtilitiesMutex);
  return gHooks;
}
}  // namespace

void KTUserUtilities::setSessionHooks(SessionHooks hooks) {
  std::lock_guard lock(gUtilitiesMutex);
  gHooks = std::move(hooks);
}

std::optional<std::string> KTUserUtilities::serviceFailureMessage(const platform::Error& error) {
  if (error.recoverySuggestion.empty()) return std::nullopt;
  auto body = platform::parseJSON(error.recoverySuggestion);
  if (body && body->is_object() && body->contains("message") && (*body)["message"].is_string()) return (*body)["message"].get<std::string>();
  return std::string();
}

HTTPFailureBlock KTUserUtilities::errorResponseBlock(HTTPFailureBlock block) {
  return [block = std::move(block)](HTTPRequestOperation& operation, const platform::Error& error) {
    if (error.statusCode == 401) {
      platform::Value body = platform::parseJSON(error.recoverySuggestion).value_or(platform::Value());
      if (body.is_object() && body.contains("code") && body["code"].is_number() && body["code"].get<double>() == 3) {
        auto h = hooks();
        if (h.hideHud) h.hideHud();
        if (h.hasCurrentUser && h.hasCurrentUser()) {
          if (h.completeUserLogout) h.completeUserLogout();
          return;
        }
      }
    }
    if (block) block(operation, error);
  };
}

}  // namespace kestroval
