#include "data/Event.h"

#include <algorithm>

#include "data/ContentLink.h"
#include "data/DataController.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "data/GuideSummary.h"
#include "data/KTMyScheduleItem.h"
#include "data/ResultSet.h"
#include "data/SQLManager.h"
#include "data/ScheduleDay.h"
#include "data/internal/RecordColumns.h"
#include "platform/foundation/LocalizedString.h"

namespace kestroval {

namespace {

// Times are read as text first and parsed once the guide id is known.
struct EventRow {
  int id = 0, guide_id = 0, import_id = 0, allday = 0, allowRating = 0, addToSchedule = 0;
  int registered_attendees = 0, max_capacity = 0;
  std::optional<std::string> name, description, image, startTime, endTime, deleted, last_updated, rank, tracks,
      links;
  bool waitlist = false, require_login = false;
};

const internal::RecordColumns<EventRow>& eventColumns() {
  static const internal::RecordColumns<EventRow> c{
      {{"id", &EventRow::id},
       {"guide_id", &EventRow::guide_id},
       {"import_id", &EventRow::import_id},
       {"allday", &EventRow::allday},
       {"allowRating", &EventRow::allowRating},
       {"addToSchedule", &EventRow::addToSchedule},
       {"registered_attendees", &EventRow::registered_attendees},
       {"max_capacity", &EventRow::max_capacity}},
      {{"name", &EventRow::name},
       {"description", &EventRow::description},
       {"image", &EventRow::image},
       {"startTime", &EventRow::startTime},
       {"endTime", &EventRow::endTime},
       {"deleted", &EventRow::deleted},
       {"last_updated", &EventRow::last_updated},
       {"rank", &EventRow::rank},
       {"tracks", &EventRow::tracks},
       {"links", &EventRow::links}},
      {{"waitlist", &EventRow::waitlist}, {"require_login", &EventRow::require_login}}};
  return c;
}

}  // namespace

Event::Event(const platform::Value& info) {
  EventRow row;
  eventColumns().assign(row, info);
  id = row.id;
  guide_id = row.guide_id;
  import_id = row.import_id;
  allday = row.allday;
  allowRating = row.allowRating;
  addToSchedule = row.addToSchedule;
  registered_attendees = row.registered_attendees;
  max_capacity = row.max_capacity;
  name = row.name;
  eventDescription = row.description;
  image = row.image;
  deleted = row.deleted;
  last_updated = row.last_updated;
  rank = row.rank;
  tracks = row.tracks;
  links = row.links;
  waitlist = row.waitlist;
  require_login = row.require_login;
  if (info.is_object()) {
    if (auto it = info.find("attendingConnections"); it != info.end() && it->is_array()) {
      for (const auto& user : *it) {
        if (user.is_object()) attendingConnections.emplace_back(user);
      }
    }
  }
  // Without a known guide the stored texts are read in the device's zone.
  const ScheduleDay& times = ScheduleDay::forZone(eventTimeZone().value_or(platform::TimeZone::localTimeZone()));
  auto parse = [&](const std::optional<std::string>& text) -> std::optional<platform::Date> {
    if (!text) return std::nullopt;
    return times.parseSQLText(*text);
  };
  startTime = parse(row.startTime);
  endTime = parse(row.endTime);
}

platform::Value Event::dictionaryFromResultSet(const ResultSet& rows) {
  platform::Value info = eventColumns().read(rows);
  platform::Value users = platform::Value::array();
  for (const auto& user : SQLManager::sharedSQLManager().getConnectionsForEventID(rows.intForColumn("id"))) {
    users.push_back(user.userToDict());
  }
  info["attendingConnections"] = std::move(users);
  return info;
}

Event Event::modelFromResultSet(const ResultSet& rows) { return Event(dictionaryFromResultSet(rows)); }

std::string Event::KTURL() const { return contentLink("event", id); }

std::optional<platform::TimeZone> Event::eventTimeZone() const {
  if (auto guide = GuideDataManager::sharedGuideDataManager().currentGuide()) {
    if (auto zone = guide->guidetimezone(); zone && guide->guideId() == guide_id) return zone;
  }
  if (auto summary = DataController::sharedDataController().guideForId(guide_id)) return summary->timeZone;
  return std::nullopt;
}

const std::vector<Schedule>& Event::getTracks() const {
  if (!tracks_) tracks_ = SQLManager::sharedSQLManager().getTracksFromEvent(*this);
  return *tracks_;
}

const std::vector<Location>& Event::locations() const {
  if (locations_.empty()) locations_ = SQLManager::sharedSQLManager().getLocationsForObjectIdAndClass(id, className);
  return locations_;
}

void Event::setLocations(std::vector<Location> locations) { locations_ = std::move(locations); }

std::string Event::getLocationTitleString() const {
  const auto& all = locations();
  if (all.empty()) return platform::localizedString("NO_LOCATION");
  if (all.size() == 1) {
    auto name = all.front().name.value_or("");
    return name.empty() ? platform::localizedString("MAP_IT") : name;
  }
  return platform::localizedString("MULTIPLE_LOCATIONS");
}

bool Event::hasMap() const {
  return std::any_of(locations_.begin(), locations_.end(), [](const Location& l) { return l.hasMap(); });
}

std::shared_ptr<KTServiceRequest> Event::getRatings(std::weak_ptr<KTQueuedRequestDelegate> delegate) const {
  auto& ratings = NeighbourServices::shared().getRatingsForEventIdAndResponseDelegate;
  return ratings ? ratings(id, std::move(delegate)) : nullptr;
}

std::shared_ptr<KTMyScheduleItem> Event::KTMyScheduleItem() const {
  if (!itemLoaded_) {
    item_ = SQLManager::sharedSQLManager().getMyScheduleItemForEventID(id);
    itemLoaded_ = true;
  }
  return item_;
}

void Event::clearMyScheduleItemCache() {
  item_.reset();
  itemLoaded_ = false;
}

void Event::setMyScheduleItem(std::shared_ptr<kestroval::KTMyScheduleItem> item) {
  item_ = std::move(item);
  itemLoaded_ = true;
}

int Event::itemStatus() const {
  auto item = KTMyScheduleItem();
  return item ? item->status : 0;
}

bool Event::isPendingRegistration() const {
  int status = itemStatus();
  return status == -1 || status == -2;
}

bool Event::hasAlert() const {
  auto item = KTMyScheduleItem();
  return item && item->prior > 0;
}

bool Event::shouldFetchAttendanceCount() const {
  return registered_attendees == -1 && doesRequireRegistration();
}

int Event::numberOfOpenSeats() const { return std::max(0, max_capacity - registered_attendees); }

bool Event::isRegistrationFull() const {
  return (registered_attendees >= max_capacity && max_capacity >= 0) || itemStatus() == 2;
}

bool Event::shouldDisableAddToMySchedule() const {
  if (!enabledAddSchedule() || isPendingRegistration()) return true;
  if (waitlist || !isRegistrationFull()) return false;
  return KTMyScheduleItem() == nullptr;
}

double Event::durationSeconds() const {
  if (!startTime || !endTime) return 0;
  return endTime->timeIntervalSinceDate(*startTime);
}

}  // namespace kestroval
