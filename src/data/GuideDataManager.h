#pragma once
// Holds the current guide. The guide is set on the loading thread and read on the main thread, so the
// record is handed over under a lock and shared: a reader keeps the record it got even if it is replaced.
#include <memory>
#include <mutex>

namespace kestroval {

class Guide;

class GuideDataManager {
 public:
  static GuideDataManager& sharedGuideDataManager();

  std::shared_ptr<Guide> currentGuide() const;
  bool guideIsLoaded() const { return currentGuide() != nullptr; }
  // Makes the record the current guide (none closes it); the opening and closing flows call it.
  void setCurrentGuide(std::shared_ptr<Guide> guide);

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<Guide> currentGuide_;
};

}  // namespace kestroval
