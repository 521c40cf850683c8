#include "service/KTSyncStatusStore.h"

#include "platform/foundation/UserDefaults.h"

namespace kestroval {

namespace {
constexpr const char* kUpKey = "kUserDefaultsSyncedUpKey";
constexpr const char* kDownKey = "kUserDefaultsSyncedDownKey";

void store(const std::string& key, int64_t mark) {
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  defaults.setIntegerForKey(mark, key);
  defaults.synchronize();
}
}  // namespace

KTSyncStatusStore::KTSyncStatusStore(std::string identifier) : identifier_(std::move(identifier)) {}

int64_t KTSyncStatusStore::syncedUp() const {
  return platform::UserDefaults::standardUserDefaults().integerForKey(kUpKey + identifier_);
}
void KTSyncStatusStore::setSyncedUp(int64_t mark) { store(kUpKey + identifier_, mark); }
int64_t KTSyncStatusStore::syncedDown() const {
  return platform::UserDefaults::standardUserDefaults().integerForKey(kDownKey + identifier_);
}
void KTSyncStatusStore::setSyncedDown(int64_t mark) { store(kDownKey + identifier_, mark); }

}  // namespace kestroval
