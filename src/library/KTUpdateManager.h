#pragma once
// The updater of one installed guide. While its guide is open it asks the service for the guide's
// versions at once and every 600 s, prompts when a newer version exists (or begins at once when the
// reply carries no message), fetches the new manifest and only the files that are new or changed from
// the media base, puts them in place as one swap of the guide's folder, and 2 s later applies the new
// content to the open guide. A 45 s watchdog ends a version check and a 540 s one a whole update, so the
// updater is never left busy. Progress shows in the main navigation bar's strip, short news as toasts.
//
// Requests carry tags unique to the guide and, for files, to the file, and a reply is heard only while
// its request belongs to the running check or update: a stopped run never acts on a late reply.
// Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/NeighbourServices.h"
#include "platform/foundation/Value.h"
#include "platform/kit/AlertView.h"

namespace platform {
class Timer;
struct Error;
}  // namespace platform

namespace kestroval {

class GuideSummary;
struct KTUpdateRunManifests;
class KTServiceRequest;
struct KTQueuedRequestDelegate;

class KTUpdateManager : public GuideTimerService,
                        public platform::AlertViewDelegate,
                        public std::enable_shared_from_this<KTUpdateManager> {
 public:
  static constexpr double kUpdateCheckInterval = 600.0;
  static constexpr double kVersionWatchdogInterval = 45.0;
  static constexpr double kUpdateWatchdogInterval = 540.0;
  static constexpr double kApplyHudDelay = 1.0;
  static constexpr double kApplyDelay = 2.0;
  static constexpr int kAppUpdateAlertTag = 100;
  static constexpr int kUpdatePromptTag = 101;
  static constexpr int kPreviewAlertTag = 501;

  // None for an identifier that is not a plain folder name.
  static std::shared_ptr<KTUpdateManager> initWithGuideProductId(const std::string& productId);
  ~KTUpdateManager() override;

  // Fills the data layer's slot for a guide's updater.
  static void registerWithDataLayer();
  // Both Documents/<pid>/manifest.json and Documents/<pid>/guide.db exist (a bundle that can be opened).
  static bool gutsExistsForGuidePid(const std::string& productId);
  // Fetches a broken guide's whole bundle again: the alert UPGRADING_GUIDE / "This guide requires an
  // update." / "Okay", the callback link "kestroval://guide/<id>/menu/?" for the router, and a copy of the
  // summary handed to redeemWithCallbackSender (the catalog container's redeemWithGuideSummary with the
  // router as the callback sender; the catalog passes it in).
  using CatalogRedeem = std::function<void(const std::shared_ptr<GuideSummary>& summary)>;
  static void reconstructGuideWithStoreNavigationController(const GuideSummary& summary,
                                                            const CatalogRedeem& redeemWithCallbackSender);

  void startTimer() override;
  void stopTimer() override;
  void manualUpdateCheck() override;
  bool isCurrentlyUpdating() const override;
  void setPercentage(double fraction) override;
  double currentPercentage() const override { return currentPercentage_; }

  const std::string& guidePid() const { return guidePid_; }
  std::shared_ptr<platform::Timer> updateTimer() const { return updateTimer_; }
  bool shouldShowUpdateHud() const { return shouldShowUpdateHud_; }
  void setShouldShowUpdateHud(bool show) override { shouldShowUpdateHud_ = show; }
  bool isUpdating() const { return isUpdating_; }
  bool isManualUpdate() const { return isManualUpdate_; }
  const std::string& updateMessage() const { return updateMessage_; }
  int totalDownloads() const { return totalDownloads_; }
  int currentDownloadCount() const { return currentDownloadCount_; }
  // The service's manifest of the last run (an empty object before any).
  const platform::Value& retrievedManifest() const;

  void startUpdateCheck();
  void beginUpdate();
  void stopUpdate();
  void errorOccurredStopUpdate();
  void applyUpdate();
  bool isGuideOpen() const;
  bool shouldShowHud() const { return isGuideOpen() && shouldShowUpdateHud_; }
  // The progress box "APPLYING_UPDATE" over the window, unless it is held back by now.
  void showApplyHud();
  bool isMinAppVersionMet() const;
  void checkScheduleChanges();
  // Tablet: the split view's left menu is rebuilt for the updated guide.
  void applyUpdateToLeftMenu_iPad();

  void alertViewDidDismissWithButtonIndex(platform::AlertView& alert, int buttonIndex) override;

 private:
  explicit KTUpdateManager(std::string productId);

  enum class RequestRole { VersionCheck, NewManifest, File };
  struct OutstandingRequest {
    std::shared_ptr<KTServiceRequest> request;
    RequestRole role;
    std::string fileName;
  };

  // Check cycle.
  void scheduledUpdatesTicked();
  void checkVersion();
  void endCheck();
  void versionReplied(const std::string& body);
  void showUpdatePrompt(bool mandatory);
  void showAppUpdateAlert();
  void hideProgressBar();
  // A one-shot timer whose expiry runs the given step (by default the error stop).
  std::shared_ptr<platform::Timer> armWatchdog(double interval,
                                               void (KTUpdateManager::*expiry)() = &KTUpdateManager::errorOccurredStopUpdate);
  static void cancelTimer(std::shared_ptr<platform::Timer>& timer);

  // Requests.
  std::string tagFor(RequestRole role, const std::string& fileName = {}) const;
  void queue(std::shared_ptr<KTServiceRequest> request, RequestRole role, const std::string& fileName = {});
  std::optional<OutstandingRequest> takeOutstanding(const KTServiceRequest& request);
  void cancelOutstanding();
  void requestCompleted(KTServiceRequest& request, const std::string& data);
  void requestTemporarilyFailed(KTServiceRequest& request, const platform::Error& error);
  void requestPermanentlyFailed(KTServiceRequest& request, const platform::Error& error);

  // Manifest and files.
  void manifestReplied(const std::string& body);
  void retrieveFiles(const std::vector<std::string>& names);
  void fileReplied(const std::string& name);
  void cleanupConnection();
  void installedUpdate();
  void scheduleApplication();

  // Applying.
  void rebuildTargetStack();
  void alertNotificationChanged();

  std::string guidePid_;
  std::shared_ptr<KTQueuedRequestDelegate> requestDelegate_;
  std::vector<OutstandingRequest> outstanding_;
  std::shared_ptr<platform::Timer> updateTimer_;
  std::shared_ptr<platform::Timer> checkUpdateTimer_;
  std::shared_ptr<platform::Timer> updateRuntimer_;
  bool isUpdating_ = false;
  bool isManualUpdate_ = false;
  bool shouldShowUpdateHud_ = true;
  bool allowedInteractivePopGesture_ = false;
  bool popGestureSaved_ = false;
  // The progress box of this run is up: applying takes it down.
  bool applyHudShown_ = false;
  double currentPercentage_ = 0;
  std::string updateMessage_;
  std::shared_ptr<platform::AlertView> updateAlertView_;
  std::shared_ptr<platform::AlertView> appUpdateAlert_;
  std::shared_ptr<platform::AlertView> errorAlertView_;
  std::shared_ptr<platform::AlertView> scheduleTimesChangedAlert_;
  std::unique_ptr<KTUpdateRunManifests> manifests_;
  std::vector<std::string> fetchList_;
  std::vector<std::string> removedEntries_;
  int totalDownloads_ = 0;
  int currentDownloadCount_ = 0;
};

}  // namespace kestroval
