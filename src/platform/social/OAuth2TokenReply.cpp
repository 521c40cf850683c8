#include "platform/social/OAuth2TokenReply.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/JSON.h"

namespace platform {

std::optional<Value> OAuth2TokenReply::read(const std::string& body) {
  std::optional<Value> reply = parseJSON(body);
  if (!reply || !reply->is_object()) return std::nullopt;
  auto token = reply->find("access_token");
  if (token == reply->end() || !token->is_string() || token->get_ref<const std::string&>().empty()) return std::nullopt;
  Value data{{"access_token", *token}};
  if (auto type = reply->find("token_type"); type != reply->end()) {
    if (!type->is_string()) return std::nullopt;
    data["token_type"] = *type;
  }
  if (auto expires = reply->find("expires_in"); expires != reply->end()) {
    if (!expires->is_number()) return std::nullopt;
    data["expires_in"] = *expires;
  }
  return data;
}

}  // namespace platform
