#include "data/GuideDataManager.h"

#include "data/Guide.h"
#include "platform/foundation/SharedSlot.h"

namespace kestroval {

GuideDataManager& GuideDataManager::sharedGuideDataManager() {
  static platform::SharedSlot<GuideDataManager> slot(
      [] { return std::shared_ptr<GuideDataManager>(new GuideDataManager()); });
  return slot.get();
}

std::shared_ptr<Guide> GuideDataManager::currentGuide() const {
  std::lock_guard lock(mutex_);
  return currentGuide_;
}

std::string GuideDataManager::lastLoadFoundDatabaseHeld() const {
  std::lock_guard lock(mutex_);
  return databaseHeld_;
}

bool GuideDataManager::lastLoadFirstFoundTheHold() const {
  std::lock_guard lock(mutex_);
  return databaseHoldFoundNow_;
}

void GuideDataManager::setCurrentGuide(std::shared_ptr<Guide> guide) {
  std::lock_guard lock(mutex_);
  currentGuide_ = std::move(guide);
}

}  // namespace kestroval
