// Kept apart from Locale.cpp so that reading the current locale does not pull in the notification center.
#include <nlohmann/json.hpp>

#include "platform/foundation/Locale.h"
#include "platform/foundation/LocaleState.h"
#include "platform/foundation/NotificationCenter.h"

namespace platform {

void Locale::setCurrent(const std::string& identifier) {
  {
    std::lock_guard lock(detail::currentLocaleMutex());
    if (detail::currentLocaleIdentifier() == identifier) return;
    detail::currentLocaleIdentifier() = identifier;
  }
  NotificationCenter::defaultCenter().post(kCurrentLocaleDidChangeNotification);
}

}  // namespace platform
