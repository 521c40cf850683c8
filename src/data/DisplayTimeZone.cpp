#include "data/DisplayTimeZone.h"

#include <mutex>

#include "data/Guide.h"
#include "data/GuideDataManager.h"

namespace kestroval {

namespace {
std::mutex& updaterMutex() {
  static std::mutex mutex;
  return mutex;
}
std::function<void()>& updaterSlot() {
  static std::function<void()> updater;
  return updater;
}
}  // namespace

platform::TimeZone DisplayTimeZone::current() {
  if (auto guide = GuideDataManager::sharedGuideDataManager().currentGuide()) {
    if (auto zone = guide->guidetimezone()) return *zone;
  }
  return platform::TimeZone::localTimeZone();
}

void DisplayTimeZone::setFormatterUpdater(std::function<void()> updater) {
  std::lock_guard lock(updaterMutex());
  updaterSlot() = std::move(updater);
}

void DisplayTimeZone::updateFormatters() {
  std::function<void()> updater;
  {
    std::lock_guard lock(updaterMutex());
    updater = updaterSlot();
  }
  if (updater) updater();
}

}  // namespace kestroval
