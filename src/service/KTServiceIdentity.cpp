#include "service/KTServiceIdentity.h"

#include <cstdlib>

#include "platform/foundation/StringFormat.h"
#include "platform/system/Device.h"
#include "service/KTAdditions.h"

namespace kestroval {

namespace {

// The POSIX locale of the process, "en_US.UTF-8" read as "en_US"; "C" and "POSIX" read as "en_US".
std::string processLocale() {
  const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  for (const char* name : names) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    std::string locale(value);
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale == "C" || locale == "POSIX") break;
    return locale;
  }
  return "en_US";
}

}  // namespace

std::function<std::string()> KTServiceIdentity::installId;
std::function<std::string()> KTServiceIdentity::bundleVersion;
std::function<int()> KTServiceIdentity::applicationVersion;
std::function<std::string()> KTServiceIdentity::localeIdentifier;
std::function<std::string()> KTServiceIdentity::preferredLanguage;

void KTServiceIdentity::resetToDefaults() {
  installId = [] { return std::string(kDefaultInstallId); };
  bundleVersion = [] { return std::string("1.0"); };
  applicationVersion = [] { return 1; };
  localeIdentifier = [] { return processLocale(); };
  preferredLanguage = [] {
    std::string locale = processLocale();
    return locale.substr(0, locale.find('_'));
  };
}

namespace {
const bool defaultsInstalled = (KTServiceIdentity::resetToDefaults(), true);
}

std::string KTServiceIdentity::userAgent() {
  auto& device = platform::Device::currentDevice();
  return platform::stringWithFormat("Kestroval/%s_%d (%s; %s %s; %s)", bundleVersion().c_str(), applicationVersion(),
                                    fullModelName().c_str(), device.systemName().c_str(),
                                    device.systemVersion().c_str(), localeIdentifier().c_str());
}

}  // namespace kestroval
