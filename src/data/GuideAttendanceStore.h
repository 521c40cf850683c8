#pragma once
// The service's attendance information kept with the guide it is about: seat figures in that guide's event
// rows, the connections attending its events in the application database under its id, and, while nobody
// is signed in, that guide's my-schedule items of events that need a sign-in removed (with their
// reminders). A reply is stored with the guide whose screen asked for it, whichever guide is open when it
// arrives: two guides may have events of the same id.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestroval {

struct Event;
class Guide;

class GuideAttendanceStore {
 public:
  // The guide whose database is at guideDatabasePath (empty: none) and whose rows in the application
  // database carry guideId (none: it has no rows there).
  GuideAttendanceStore(std::string guideDatabasePath, std::optional<int64_t> guideId)
      : guideDatabasePath_(std::move(guideDatabasePath)), guideId_(guideId) {}
  // The guide of that record: the database in its folder and its id.
  static GuideAttendanceStore ofGuide(const Guide& guide);

  // Each false (logged) when a statement failed; what succeeded stays. Without a guide nothing is written.
  bool storeSeatFigures(const std::vector<Event>& events) const;
  bool storeAttendingConnections(const std::vector<Event>& events) const;
  bool clearScheduleItemsRequiringLogin() const;

 private:
  std::string guideDatabasePath_;
  std::optional<int64_t> guideId_;
};

}  // namespace kestroval
