#pragma once
// One row of "kestroval_event": an entry of the guide's schedule with its times, tracks and registration
// fields. Times are kept as instants, read from the stored wall-clock texts in the event's guide zone.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/KTUser.h"
#include "data/Location.h"
#include "data/NeighbourServices.h"
#include "data/Schedule.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/Value.h"

namespace kestroval {

class KTMyScheduleItem;
class ResultSet;

// Bits of Event::schedulingType, set by the day query for the day it was asked for.
enum EventSchedulingType : int {
  kEventWithinDay = 0x01,
  kEventOutsideDay = 0x02,
  kEventAllDay = 0x04,
  kEventEndsOnDay = 0x08,
  kEventEndsAfterMidnight = 0x10,
  kEventStartsOnDay = 0x20,
  kEventSpansDay = 0x40,
  kEventEndsWithinScheduleDay = 0x80,
};

struct Event {
  static constexpr const char* className = "Event";

  int id = 0;
  std::optional<std::string> name;
  std::optional<std::string> eventDescription;
  std::optional<std::string> image;
  int guide_id = 0;
  int import_id = 0;
  std::optional<platform::Date> startTime;
  std::optional<platform::Date> endTime;
  std::optional<std::string> deleted;
  std::optional<std::string> last_updated;
  std::optional<std::string> rank;
  std::optional<std::string> tracks;
  std::optional<std::string> links;
  int allday = 0;
  int allowRating = 0;
  int addToSchedule = 0;
  int registered_attendees = 0;
  int max_capacity = 0;
  bool waitlist = false;
  bool require_login = false;
  // The user's connections attending the event, as cached in the application database.
  std::vector<KTUser> attendingConnections;
  int schedulingType = 0;

  Event() = default;
  // Reads the columns under their names; the times are parsed in eventTimeZone().
  explicit Event(const platform::Value& info);
  // The row's columns plus "attendingConnections" (the users in their JSON form).
  static platform::Value dictionaryFromResultSet(const ResultSet& rows);
  static Event modelFromResultSet(const ResultSet& rows);
  static const char* tableName() { return "kestroval_event"; }

  std::string title() const { return name.value_or(""); }
  std::string description() const { return eventDescription.value_or(""); }
  // "kestroval://guide/<current guide id>/event/?id=<id>"
  std::string KTURL() const;
  // The zone of the event's guide: the current guide when it is that guide, else the installed guide
  // with that id; none when neither is known.
  std::optional<platform::TimeZone> eventTimeZone() const;

  // Tracks with a colour, in the order of `tracks`; asked once.
  const std::vector<Schedule>& getTracks() const;

  // Locations, asked from the database until some are found.
  const std::vector<Location>& locations() const;
  const std::vector<Location>& getLocations() const { return locations(); }
  void setLocations(std::vector<Location> locations);
  std::string getLocationTitleString() const;
  // Looks only at locations already loaded.
  bool hasMap() const;
  bool enabledRating() const { return allowRating != 0; }
  bool isRatingEnabled() const { return enabledRating(); }
  // Queues the request for the event's ratings; none while no ratings service is installed.
  std::shared_ptr<KTServiceRequest> getRatings(std::weak_ptr<KTQueuedRequestDelegate> delegate) const;

  // The user's visible my-schedule item for the event in the open guide, asked once (none included).
  std::shared_ptr<kestroval::KTMyScheduleItem> KTMyScheduleItem() const;
  void clearMyScheduleItemCache();
  // Sets the item as if it had been read (screens that already hold it).
  void setMyScheduleItem(std::shared_ptr<kestroval::KTMyScheduleItem> item);
  bool isAttending() const { return itemStatus() == 1; }
  bool isWaitlisted() const { return itemStatus() == 2; }
  bool isPendingRegistration() const;
  bool hasAlert() const;
  bool enabledAddSchedule() const { return addToSchedule != 0; }
  bool doesRequireRegistration() const { return max_capacity >= 0; }
  bool doesRequireLogin() const { return require_login || doesRequireRegistration(); }
  bool shouldFetchAttendanceCount() const;
  int numberOfOpenSeats() const;
  bool isRegistrationFull() const;
  bool shouldDisableAddToMySchedule() const;

  // Seconds from start to end; 0 without an end (or a start).
  double durationSeconds() const;

 private:
  int itemStatus() const;

  mutable std::optional<std::vector<Schedule>> tracks_;
  mutable std::vector<Location> locations_;
  mutable bool itemLoaded_ = false;
  mutable std::shared_ptr<kestroval::KTMyScheduleItem> item_;
};

}  // namespace kestroval
