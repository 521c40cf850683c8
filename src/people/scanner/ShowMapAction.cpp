#include "people/scanner/ShowMapAction.h"

#include <mutex>

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/Text.h"

namespace kestroval {

namespace {

std::mutex& mapHostMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& mapHostSetting() {
  static std::string host = "maps.google.com";
  return host;
}

}  // namespace

std::string ShowMapAction::mapSearchHost() {
  std::lock_guard lock(mapHostMutex());
  return mapHostSetting();
}

void ShowMapAction::setMapSearchHost(std::string host) {
  std::lock_guard lock(mapHostMutex());
  mapHostSetting() = std::move(host);
}

ShowMapAction::ShowMapAction(std::string location)
    : OpenUrlAction("https://" + mapSearchHost() + "/maps?q=" + platform::percentEncodeUnreserved(location)),
      location_(std::move(location)) {}

std::shared_ptr<ShowMapAction> ShowMapAction::actionWithLocation(const std::string& location) {
  return std::shared_ptr<ShowMapAction>(new ShowMapAction(location));
}

std::string ShowMapAction::title() const { return platform::localizedString("SHOW_ON_MAP"); }

std::string ShowMapAction::alertMessage() const {
  return platform::stringWithObjectFormat(platform::localizedString("CONFIRM_SHOW_ON_MAP"), {location_});
}

std::string ShowMapAction::alertButtonTitle() const { return platform::localizedString("SHOW_BUTTON"); }

}  // namespace kestroval
