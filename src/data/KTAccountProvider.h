#pragma once
// A sign-in account linked to the user: the service's own e-mail account ("kestroval") or an outside one.
#include <string>

#include "platform/foundation/Value.h"

namespace kestroval {

class ResultSet;

struct KTAccountProvider {
  std::string name;      // the e-mail address for the e-mail account
  std::string uuid;      // the id at the provider; the e-mail address for the e-mail account
  std::string provider;  // "kestroval", "facebook", "twitter", "linkedin" or "google"
  std::string url;

  KTAccountProvider() = default;
  // "name", "uuid", "provider", "url"; "" for each absent key.
  explicit KTAccountProvider(const platform::Value& info);
  static KTAccountProvider modelFromResultSet(const ResultSet& rows);
  platform::Value providerToDict() const;

  bool isKestrovalProvider() const { return provider == "kestroval"; }
  bool isFacebookProvider() const { return provider == "facebook"; }
  bool isTwitterProvider() const { return provider == "twitter"; }
  bool isLinkedInProvider() const { return provider == "linkedin"; }
  bool isGoogleProvider() const { return provider == "google"; }
};

}  // namespace kestroval
