#include "data/KTNote.h"

#include <nlohmann/json.hpp>

#include "data/ResultSet.h"
#include "data/internal/OptionalValues.h"

namespace kestroval {

KTNote::KTNote(const platform::Value& info) {
  guideID = internal::optionalInteger(info, "guideID");
  objectID = internal::optionalText(info, "objectID");
  objectType = static_cast<int32_t>(platform::integerForKey(info, "objectType"));
  content = internal::optionalText(info, "content");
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
