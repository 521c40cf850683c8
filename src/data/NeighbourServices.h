#pragma once
// What the data layer asks of the subsystems built above it (session, reminders, push, menus, ratings,
// analytics, crash reporter, guide library). Each service is a slot that its owner fills at start-up;
// an empty slot answers "nothing" (no user, no request, no text) and a step that needs it is skipped.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace kestroval {

// Service requests and their delegates belong to the service client; the data layer only hands them on.
class KTServiceRequest;
struct KTQueuedRequestDelegate;
class GuideSummary;

// An update checker or message poller of one guide, made by the guide library and the feeds.
class GuideTimerService {
 public:
  virtual ~GuideTimerService() = default;
  virtual void startTimer() = 0;
  virtual void stopTimer() = 0;
  virtual bool isCurrentlyUpdating() const { return false; }
  // Progress of a running update, 0 to 1.
  virtual double currentPercentage() const { return 0; }
  virtual void setPercentage(double) {}
  virtual void manualUpdateCheck() {}
  // Whether applying an update may cover the screen with its progress box; the home holds it back while
  // its pull-down hint shows.
  virtual void setShouldShowUpdateHud(bool) {}
};

struct NeighbourServices {
  static NeighbourServices& shared();

  // Reminders of the user's my-schedule items: every visible item of a guide scheduled again (after a
  // download), and the one reminder of a guide's event cancelled (its row was deleted).
  std::function<void(int guideId)> setupMyScheduleNotificationsForGuideID;
  std::function<void(int guideId, int64_t eventId)> removeMyScheduleReminder;

  // Session: whether a user is signed in, and the display name and placeholder avatar image name of the
  // user helpers.
  std::function<bool()> doesUserExist;
  std::function<std::string(const std::optional<std::string>& firstName, const std::optional<std::string>& lastName)>
      getFullNameForFirstNameLastName;
  std::function<std::string(const std::string& gender)> profilePlaceholderForGender;

  // Ratings of the open guide, an event or a POI: each queues its request and answers it.
  using RatingsRequester = std::function<std::shared_ptr<KTServiceRequest>(
      int objectId, std::weak_ptr<KTQueuedRequestDelegate> delegate)>;
  RatingsRequester getRatingsForGuideIdAndResponseDelegate;
  RatingsRequester getRatingsForEventIdAndResponseDelegate;
  RatingsRequester getRatingsForPoiIdAndResponseDelegate;

  // Tells the person, once for each file, that another program holds a database file of the home and
  // that the run goes on without it. Called on the thread whose statement found the file held.
  std::function<void(const std::string& path)> tellDatabaseFileHeld;

  // Remote notifications and the push subscription's channels (key "channels").
  std::function<void()> registerForPushNotifications;
  std::function<std::optional<std::vector<std::string>>()> pushChannels;
  std::function<void(const std::string& object, const std::string& key)> pushAddUniqueObjectForKey;
  std::function<void(const std::string& object, const std::string& key)> pushRemoveObjectForKey;
  std::function<void()> pushSave;

  // Reminders, push and per-guide marks of a removed guide.
  std::function<void(int guideId)> removeAllAlertsForConvention;
  std::function<void(int guideId)> unsubscribeToPushNotificationsForGuideID;
  std::function<void(int guideId)> removeFromFirstTimeSubscribedForGuide;
  std::function<void(const std::string& guideId)> removeAttendeeSyncTimestampForGuide;

  // Whether the system has an application that opens the link (a provider's own application for a card's
  // social account); when unknown, the card links to the provider's web page instead.
  std::function<bool(const std::string& url)> canOpenURL;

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
  // The analytics metadata that screens leave for a later event (a guide download's method and id).
  std::function<std::optional<platform::Value>(const std::string& key)> analyticsMetaDataObjectForKey;
  std::function<void(const std::string& key)> removeAnalyticsMetaDataObjectForKey;
  std::function<void(const std::string& key, int value)> setCrashReporterInt;

  // Update checkers and message pollers.
  std::function<std::shared_ptr<GuideTimerService>(const std::string& productId)> makeUpdateManager;
  std::function<std::shared_ptr<GuideTimerService>(const std::string& productId)> makeMessagesUpdateManager;

  // The guide library's summary of a catalog guide (product identifier, name, dates and id copied), whose
  // downloadItem fetches the bundle.
  std::function<std::shared_ptr<GuideSummary>(const GuideSummary& catalogGuide)> initGuideSummaryWithGuide;
  // Starts the bundle download of a summary (the guide library's); returns at once.
  std::function<void(const std::shared_ptr<GuideSummary>& summary)> downloadGuideBundle;

  // The up-syncs of the to-do and my-schedule sync managers, asked for after the legacy data copies.
  std::function<void()> syncUpTodos;
  std::function<void()> syncUpMyScheduleItems;
};

}  // namespace kestroval
