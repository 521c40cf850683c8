#pragma once
// What the identity headers are made of. Each value comes from a provider that the owning subsystem
// installs at launch (the install id from the library archive, the versions from the application's
// information); until then the defaults below answer, which tests rely on.
#include <functional>
#include <string>

namespace kestroval {

struct KTServiceIdentity {
  // The install id: 32 upper-case hexadecimal digits. Default: a fixed test value.
  static std::function<std::string()> installId;
  // The application's bundle version and integer version code. Defaults: "1.0" and 1.
  static std::function<std::string()> bundleVersion;
  static std::function<int()> applicationVersion;
  // The current locale's identifier (e.g. "en_US") and the first preferred language (e.g. "en").
  static std::function<std::string()> localeIdentifier;
  static std::function<std::string()> preferredLanguage;

  static constexpr const char* kDefaultInstallId = "0123456789ABCDEF0123456789ABCDEF";

  // "Kestroval/%@_%d (%@; %@ %@; %@)": bundle version, version code, device model, system name,
  // system version, locale identifier.
  static std::string userAgent();
  static void resetToDefaults();
};

}  // namespace kestroval
