#pragma once
// What the data layer asks of the subsystems built above it (user data, session, reminders, push, menus,
// analytics, crash reporter, guide library). Each service is a slot that its owner fills at start-up;
// an empty slot answers "nothing" (no item, no user, no ids) and a step that needs it is skipped.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace kestroval {

// The registration state of the user's my-schedule entry for one event.
struct MyScheduleEntry {
  int status = 0;  // 1 attending, 2 waitlisted, 4 full, -1 registering, -2 unregistering
  int prior = 0;   // reminder lead time in milliseconds; 0 or less: no reminder
};

// An update checker or message poller of one guide, made by the guide library and the feeds.
class GuideTimerService {
 public:
  virtual ~GuideTimerService() = default;
  virtual void startTimer() = 0;
  virtual void stopTimer() = 0;
  virtual bool isCurrentlyUpdating() const { return false; }
  virtual int currentPercentage() const { return 0; }
  virtual void setPercentage(int) {}
  virtual void manualUpdateCheck() {}
};

struct NeighbourServices {
  static NeighbourServices& shared();

  // User data (application database).
  std::function<std::optional<MyScheduleEntry>(int eventId)> myScheduleItemForEventID;
  std::function<std::vector<int>(int guideId)> myScheduleEventIDsForGuideID;
  std::function<platform::Value(int eventId)> connectionsForEventID;
  std::function<void(int guideId)> setupMyScheduleNotificationsForGuideID;
  std::function<void(int guideId)> deleteMessagesForGuideID;

  // Session.
  std::function<bool()> doesUserExist;

  // Reminders, push and per-guide marks of a removed guide.
  std::function<void(int guideId)> removeAllAlertsForConvention;
  std::function<void(int guideId)> unsubscribeToPushNotificationsForGuideID;
  std::function<void(int guideId)> removeFromFirstTimeSubscribedForGuide;
  std::function<void(const std::string& guideId)> removeAttendeeSyncTimestampForGuide;

  // Screens around the current guide.
  std::function<void()> loadMenu;
  std::function<void()> removeAllGuideMenuItems;
  std::function<void()> setupNavigationBar;
  std::function<void()> themeStatusBarText;

  // Build settings, analytics and the crash reporter.
  std::function<bool()> isStandalone;
  std::function<std::optional<std::string>()> guideProductId;
  std::function<int()> applicationVersion;
  std::function<void(const std::string& event, const platform::Value& properties)> logEvent;
  std::function<void(const std::string& key, int value)> setCrashReporterInt;

  // Update checkers and message pollers.
  std::function<std::shared_ptr<GuideTimerService>(const std::string& productId)> makeUpdateManager;
  std::function<std::shared_ptr<GuideTimerService>(const std::string& productId)> makeMessagesUpdateManager;
};

}  // namespace kestroval
