#pragma once
// The token endpoint's reply to a code exchange: a JSON object whose "access_token" is a text that is
// not empty; "token_type", when present, must be a text and "expires_in" a number. Anything else is no
// token.
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {

class OAuth2TokenReply {
 public:
  // The token data ({"access_token", and "token_type" and "expires_in" when sent}), or none.
  static std::optional<Value> read(const std::string& body);
};

}  // namespace platform
