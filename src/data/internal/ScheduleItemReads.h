#pragma once
// The person's visible schedule items of listed events of the open guide, read in one statement instead
// of one connection per event. Used by the data layer's own .cpp files only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kestroval {
class Database;
class KTMyScheduleItem;
}  // namespace kestroval

namespace kestroval::internal {

// `schema` is the name of the application database on the connection ("main", or the name it was
// attached as); `eventIdsJSON` a JSON array of the event ids. Answers false when the read failed (logged
// and counted on the connection); the items already handed over are then incomplete.
bool forEachScheduleItemOfEvents(Database& db, std::string_view schema, int64_t guideId,
                                 const std::string& eventIdsJSON,
                                 const std::function<void(std::shared_ptr<KTMyScheduleItem>)>& each);

}  // namespace kestroval::internal
