#include "platform/foundation/Locale.h"

#include <mutex>

#include "platform/foundation/LocaleState.h"

namespace platform {

namespace detail {

std::mutex& currentLocaleMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& currentLocaleIdentifier() {
  static std::string identifier = "en_US";
  return identifier;
}

}  // namespace detail

Locale Locale::current() {
  std::lock_guard lock(detail::currentLocaleMutex());
  return Locale(detail::currentLocaleIdentifier());
}

}  // namespace platform
