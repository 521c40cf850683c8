#pragma once
// Addresses and the identity salt of the service, read from the information property list
// ("KTServiceBaseURL", "KTMediaBaseURL", "KTDeviceIdentitySalt"). Never compiled in, never logged.
// Tests point the service address at the fake service with setServiceBaseURL.
#include <optional>
#include <string>

namespace kestroval {

class KTServiceSettings {
 public:
  // The service host's root address, ending in "/".
  static std::string serviceBaseURL();
  // The media base, ending in "service/".
  static std::string mediaBaseURL();
  // The 25 hexadecimal digits hashed after the install id into "X-KT-SUID"; empty when not configured.
  static std::string deviceIdentitySalt();

  static void setServiceBaseURL(std::optional<std::string> url);
  static void setMediaBaseURL(std::optional<std::string> url);
  static void setDeviceIdentitySalt(std::optional<std::string> salt);
};

}  // namespace kestroval
