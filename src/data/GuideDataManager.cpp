#include "data/GuideDataManager.h"

#include "data/Guide.h"

namespace kestroval {

GuideDataManager& GuideDataManager::sharedGuideDataManager() {
  static GuideDataManager manager;
  return manager;
}

std::shared_ptr<Guide> GuideDataManager::currentGuide() const {
  std::lock_guard lock(mutex_);
  return currentGuide_;
}

void GuideDataManager::setCurrentGuide(std::shared_ptr<Guide> guide) {
  std::lock_guard lock(mutex_);
  currentGuide_ = std::move(guide);
}

}  // namespace kestroval
