#pragma once
// Holds the current guide. The guide is set on the loading thread and read on the main thread, so the
// record is handed over under a lock and shared: a reader keeps the record it got even if it is replaced.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace kestroval {

class Guide;
class GuideSummary;

inline constexpr const char* kGuideLoadedNotification = "GuideLoaded";
inline constexpr const char* kGuideUnloadedNotification = "GuideUnloaded";

class GuideDataManager {
 public:
  static GuideDataManager& sharedGuideDataManager();

  std::shared_ptr<Guide> currentGuide() const;
  bool guideIsLoaded() const { return currentGuide() != nullptr; }
  // Makes the record the current guide (none closes it); the opening and closing flows call it.
  void setCurrentGuide(std::shared_ptr<Guide> guide);

  // Opens the guide: points the data layer at its files, reads its record, posts "GuideLoaded" and moves
  // date handling to its zone. Replaces a guide already open.
  void loadGuide(const GuideSummary& guide);
  void loadGuide(const std::string& productIdentifier, int guideId);
  // Closes the current guide; nothing when none is open.
  void unloadGuide();
  // Reads the open guide's record again (after an update); no notification.
  void refresh();
  // Whether the last load found the guide's database unusable (no database, a damaged one, a folder, a
  // link, a file with other names): it was kept aside and the guide stayed closed, so its bundle must be
  // fetched again. Set on the loading thread, read on the main thread once the load is over.
  bool lastLoadFoundDatabaseUnusable() const { return databaseUnusable_.load(); }
  // The guide's database when the last load left the guide closed because another program holds that
  // file; empty otherwise. Set on the loading thread, read on the main thread once the load is over.
  std::string lastLoadFoundDatabaseHeld() const;
  // Whether that hold was found by the last load itself: the statement that found it has told the person.
  bool lastLoadFirstFoundTheHold() const;

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<Guide> currentGuide_;
  std::atomic<bool> databaseUnusable_{false};
  std::string databaseHeld_;  // under mutex_
  bool databaseHoldFoundNow_ = false;  // under mutex_
};

}  // namespace kestroval
