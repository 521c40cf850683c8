#include "platform/system/CrashReporter.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/SharedSlot.h"

namespace platform {

CrashReporter& CrashReporter::sharedReporter() {
  static SharedSlot<CrashReporter> slot;
  return slot.get();
}

void CrashReporter::startWithAPIKey(const std::string& apiKey) {
  if (started_) return;
  started_ = true;
  hasKey_ = !apiKey.empty();
  KT_LOG(hasKey_ ? "crash reporter started" : "crash reporter started without a key");
}

void CrashReporter::setIntValueForKey(int64_t value, const std::string& key) { keys_[key] = std::to_string(value); }

void CrashReporter::setObjectValueForKey(const std::string& value, const std::string& key) { keys_[key] = value; }

}  // namespace platform
