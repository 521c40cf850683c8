#pragma once
// A card's linked accounts by provider ("facebook", "twitter", "linkedin", "google"): the account
// ({"name", "uuid", "url"}) or {} for each. Every provider is always there. A card that never had an
// account written holds no JSON of its own: the lists of connections read thousands of cards, and most
// link nothing.
#include <optional>
#include <string>
#include <nlohmann/json.hpp>  // holds a Value by value

#include "platform/foundation/Value.h"

namespace kestroval {

class KTCardAccounts {
 public:
  // The provider's account: {} when the card has none, null for a name that is not a provider's.
  const platform::Value& operator[](const std::string& provider) const;
  // The provider's account, to write.
  platform::Value& operator[](const std::string& provider);
  bool contains(const std::string& provider) const;
  // All the accounts as one object.
  const platform::Value& all() const;

 private:
  std::optional<platform::Value> written_;
};

}  // namespace kestroval
