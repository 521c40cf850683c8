#pragma once
// The user-data work that the application shell starts and stops: the to-do ("Todo") and my-schedule
// ("MyScheduleItem") sync managers, the 60 s sync timer, and the 120 s user timers (resend of failed
// account changes, refresh of profile and connections). The shell forwards its own operations here.
#include <memory>
#include <vector>

#include "platform/foundation/Timer.h"
#include "platform/foundation/URLRequest.h"
#include "service/KTSyncManager.h"

namespace kestroval {

class KTUserDataSync {
 public:
  static KTUserDataSync& shared();

  std::shared_ptr<KTSyncManager> todoSyncManager();
  std::shared_ptr<KTSyncManager> myScheduleItemManager();

  // Down then up for both managers.
  void syncUserData();
  void syncDownUserData();
  void syncUpUserData();
  void beginSyncTimer();
  void cancelSyncTimer();
  bool isSyncTimerValid() const { return syncTimer_ && syncTimer_->isValid(); }
  void beginUserTimers();
  void cancelUserTimers();
  void resetSyncStatus();
  // At the run's end: no further timed sync, and the syncs under way or queued are given up to `seconds`
  // (real time) to end, so that none is still running while the objects it uses are taken down.
  void endSyncsWithin(double seconds);

  // The PATCH requests, carrying the given token, of every change not yet sent; none when the sync
  // service cannot be reached.
  std::vector<platform::URLRequest> pendingChangeRequests(const std::string& token);

 private:
  KTUserDataSync() = default;
  std::shared_ptr<KTSyncManager> todo_;
  std::shared_ptr<KTSyncManager> mySchedule_;
  std::shared_ptr<platform::Timer> syncTimer_;
};

}  // namespace kestroval
