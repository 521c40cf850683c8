#include "data/KTNote.h"

#include <nlohmann/json.hpp>

#include "data/ResultSet.h"

namespace kestroval {

KTNote::KTNote(const platform::Value& info) {
  if (platform::hasNonNull(info, "guideID")) guideID = platform::integerForKey(info, "guideID");
  if (platform::hasNonNull(info, "objectID")) objectID = platform::stringForKey(info, "objectID");
  objectType = static_cast<int32_t>(platform::integerForKey(info, "objectType"));
  if (platform::hasNonNull(info, "content")) content = platform::stringForKey(info, "content");
  lastUpdated = platform::integerForKey(info, "lastUpdated");
}

platform::Value KTNote::dictionaryFromResultSet(const ResultSet& rows) {
  platform::Value info = platform::Value::object();
  if (auto v = rows.stringForColumn("ktn_content")) info["content"] = *v;
  info["guideID"] = rows.longLongIntForColumn("ktn_guide_id");
  info["objectType"] = rows.intForColumn("ktn_object_type");
  info["lastUpdated"] = rows.longLongIntForColumn("ktn_last_updated");
  if (auto v = rows.stringForColumn("ktn_object_id")) info["objectID"] = *v;
  return info;
}

KTNote KTNote::modelFromResultSet(const ResultSet& rows) { return KTNote(dictionaryFromResultSet(rows)); }

}  // namespace kestroval
