#pragma once
// The record of what is installed: the guides under Documents (one folder per product identifier holding
// summary.xml), the update checkers and message pollers of guides opened in this run, and the install id.
// Kept as the keyed archive Documents/"DataController.archive" (an older version wrote "Orvelist.archive").
// The list is changed on the main thread but read from query threads (event zones), so it is guarded.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>  // members hold a Value by value

#include "data/NeighbourServices.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"

namespace kestroval {

class GuideSummary;
class OVTaskManager;

inline constexpr const char* kGuidesDidChangeNotification = "GuidesDidChangeNotification";

class DataController {
 public:
  static DataController& sharedDataController();
  // Reads the archive (or the older one, or starts afresh and writes it), then scans the guides.
  static std::unique_ptr<DataController> load();
  ~DataController();
  DataController(const DataController&) = delete;
  DataController& operator=(const DataController&) = delete;

  static std::string getArchivePath();
  static std::string legacyArchivePath();
  static std::string guideDirectory();
  // Documents/<product identifier>; none for an identifier that is not a safe folder name.
  static std::optional<std::string> directoryPathForGuide(const std::string& productId);
  // The same paths as SQLManager's, for code that does not go through it.
  static std::string getAppDBPath();
  // Documents/<current guide>/<file>; none without a current guide or for a name outside its folder.
  static std::optional<std::string> pathForResource(const std::string& fileName);

  bool archive();
  // 32 upper-case hex characters, made once per installation.
  std::string uniqueId() const;
  // The legacy attendance manager's archived form, kept as it was read.
  platform::Value attendanceManager() const;
  // The legacy task store, read from the archive (an empty one when it holds none) and written back with it.
  std::shared_ptr<OVTaskManager> taskManager() const;
  // The attendance manager's archived form, replaced by the manager whenever its data changes; written
  // with the next archive.
  void setAttendanceManager(platform::Value archived);

  std::vector<std::shared_ptr<GuideSummary>> myGuides() const;
  void loadMyGuides();
  // False (nothing changed) while a download of the same guide runs, or for an unsafe identifier.
  bool attemptToAddGuideFromStore(std::shared_ptr<GuideSummary> summary);
  void completeGuideDownload(const std::shared_ptr<GuideSummary>& summary);
  // Drops this very entry from the list (a failed download), without a rescan or a notification.
  void removeObjectFromMyGuides(const std::shared_ptr<GuideSummary>& summary);
  // Re-reads the guide's summary.xml in place of its entry; no entry, no change.
  void loadGuide(const std::shared_ptr<GuideSummary>& summary);
  void loadGuideWithProdID(const std::string& productId);
  void setupMyScheduleNotificationsForGuideID(int guideId);
  std::shared_ptr<GuideSummary> guideForId(int guideId) const;
  std::shared_ptr<GuideSummary> guideForProdId(const std::string& productId) const;
  void destroyGuideAtIndex(size_t index);
  void destroyGuide(const std::shared_ptr<GuideSummary>& summary);
  // Makes the guide library's summary of a catalog guide, starts its download and lists it.
  void downloadGuide(const GuideSummary& catalogGuide);
  // Gives the current guide its attendee cache from the resource "guidecache.zip" when it has none; an
  // existing cache is kept. The home menu calls it when first shown for a guide.
  void updateGuideCacheDB();

  void startUpdater();
  void startUpdaterAndShowUpdate(bool show);
  std::shared_ptr<GuideTimerService> getUpdateManager() const;
  void stopAllUpdaters();
  void startMessageUpdater();
  void resetMessageUpdater();
  // The message poller kept for a guide (messageUpdaters), none when the guide has had none.
  std::shared_ptr<GuideTimerService> messageUpdater(const std::string& productId) const;
  void refresh();

  static bool addSkipBackupAttributeToItemAtPath(const std::string& path);
  static void disableBackupOnAllGuides();

 private:
  DataController();
  // load() without the change notice; the notice is left pending on the new controller.
  static std::unique_ptr<DataController> loadQuietly();
  void readArchive(const platform::Value& root);
  void postInit();
  // Reads the installed guides' folders into the list; loadMyGuides also posts the change.
  void scanGuideFolders();
  void sortGuides();  // caller holds mutex_
  platform::Value archiveRoot() const;

  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<GuideSummary>> myGuides_;
  std::map<std::string, std::shared_ptr<GuideTimerService>> updaters_;
  std::map<std::string, std::shared_ptr<GuideTimerService>> messageUpdaters_;
  platform::Value settings_;
  platform::Value attendanceManager_;
  std::shared_ptr<OVTaskManager> taskManager_;
  std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
  // The first scan's change notice waits until the shared instance is in place (see sharedDataController).
  std::atomic<bool> guidesChangeNoticePending_{false};
};

}  // namespace kestroval
