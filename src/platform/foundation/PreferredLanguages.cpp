#include "platform/foundation/Locale.h"
#include "platform/foundation/SharedSlot.h"

namespace platform {

namespace {

struct PreferredLanguageList {
  std::mutex mutex;
  std::vector<std::string> languages{"en"};
};

PreferredLanguageList& preferredLanguageList() {
  static SharedSlot<PreferredLanguageList> slot;
  return slot.get();
}

}  // namespace

std::vector<std::string> Locale::preferredLanguages() {
  auto& list = preferredLanguageList();
  std::lock_guard lock(list.mutex);
  return list.languages;
}

void Locale::setPreferredLanguages(std::vector<std::string> languages) {
  auto& list = preferredLanguageList();
  std::lock_guard lock(list.mutex);
  list.languages = std::move(languages);
}

}  // namespace platform
