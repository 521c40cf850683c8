#include "service/KTSecurity.h"

#include <mutex>
#include <optional>

#include "platform/foundation/Digest.h"
#include "platform/foundation/SharedSlot.h"
#include "service/KTServiceIdentity.h"
#include "service/KTServiceSettings.h"

namespace kestroval {

namespace {
std::mutex gSecurityMutex;
std::optional<std::string> gSecureId;
}  // namespace

std::string KTSecurity::uniqueId() { return KTServiceIdentity::installId(); }

std::string KTSecurity::secureUniqueId() {
  std::lock_guard lock(gSecurityMutex);
  if (!gSecureId) gSecureId = sha1HashFromString(uniqueId() + KTServiceSettings::deviceIdentitySalt());
  return *gSecureId;
}

std::string KTSecurity::sha1HashFromString(std::string_view text) { return platform::sha1Hex(text); }

namespace {
// Each test case starts without a device identifier in memory.
[[maybe_unused]] const bool kIdentifierReset =
    (platform::addSharedObjectReset(&gSecureId, &KTSecurity::resetForTesting), true);
}  // namespace

void KTSecurity::resetForTesting() {
  std::lock_guard lock(gSecurityMutex);
  gSecureId.reset();
}

}  // namespace kestroval
