#pragma once
// Points the application's service settings at a test's fake service (its root address), with the
// device-identity salt of the tests and a reachable network; stopUsingService puts the network back.
#include <string>

#include "platform/system/Reachability.h"
#include "service/KTSecurity.h"
#include "service/KTServiceSettings.h"

namespace support {

inline void useServiceAt(const std::string& baseURL) {
  kestroval::KTServiceSettings::setServiceBaseURL(baseURL);
  kestroval::KTServiceSettings::setMediaBaseURL(baseURL + "media/service/");
  kestroval::KTServiceSettings::setDeviceIdentitySalt("0123456789abcdef012345678");
  kestroval::KTSecurity::resetForTesting();
  platform::Reachability::setSimulatedStatus(platform::NetworkStatus::ReachableViaWiFi);
}

inline void stopUsingService() { platform::Reachability::setSimulatedStatus(std::nullopt); }

}  // namespace support
