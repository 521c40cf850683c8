#include "service/KTServiceHooks.h"

#include <nlohmann/json.hpp>

#include "data/DataController.h"
#include "data/NeighbourServices.h"
#include "platform/foundation/UserDefaults.h"
#include "service/KTServiceIdentity.h"
#include "service/KTUserDataSync.h"
#include "service/KTUserSessionManager.h"
#include "service/KTUserStore.h"
#include "service/KTUserUtilities.h"

namespace kestroval {

namespace {

void removeAttendeeTimestamp(const std::string& guideId) {
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  platform::Value stamps = defaults.dictionaryForKey(kAttendeesTimestampKey);
  if (!stamps.is_object() || !stamps.contains(guideId)) return;
  stamps.erase(guideId);
  defaults.setObjectForKey(stamps, kAttendeesTimestampKey);
  defaults.synchronize();
}

}  // namespace

void installServiceHooks() {
  // First: the service clients put the install id into their headers when they are made.
  KTServiceIdentity::installId = [] { return DataController::sharedDataController().uniqueId(); };

  // Making the session manager installs the request token provider and the expired-session hooks.
  KTUserSessionManager::sharedManager();

  auto& services = NeighbourServices::shared();
  services.doesUserExist = [] { return KTUserSessionManager::sharedManager().doesUserExist(); };
  services.getFullNameForFirstNameLastName = &KTUserUtilities::getFullNameForFirstNameLastName;
  services.profilePlaceholderForGender = &KTUserUtilities::profilePlaceholderForGender;
  services.syncUpTodos = [] { KTUserDataSync::shared().todoSyncManager()->syncUp(); };
  services.syncUpMyScheduleItems = [] { KTUserDataSync::shared().myScheduleItemManager()->syncUp(); };
  services.removeAttendeeSyncTimestampForGuide = &removeAttendeeTimestamp;
}

}  // namespace kestroval
