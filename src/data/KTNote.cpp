#include "data/KTNote.h"

#include <nlohmann/json.hpp>

#include <map>

#include "data/Database.h"
#include "data/PoiStoreManager.h"
#include "data/ResultSet.h"
#include "data/SQLManager.h"
#include "data/internal/OptionalValues.h"
#include "data/internal/TextNumbers.h"

namespace kestroval {

KTNote::KTNote(const platform::Value& info) {
  guideID = internal::optionalInteger(info, "guideID");
  objectID = internal::optionalText(info, "objectID");
  objectType = static_cast<int32_t>(platform::integerForKey(info, "objectType"));
  content = internal::optionalText(info, "content");
  lastUpdated = platform::integerForKey(info, "lastUpdated");
}

// Read straight into the record: a list of thousands of notes is read every time it is shown.
KTNote KTNote::modelFromResultSet(const ResultSet& rows) {
  KTNote note;
  note.guideID = rows.longLongIntForColumn("ktn_guide_id");
  note.objectID = rows.stringForColumn("ktn_object_id");
  note.objectType = rows.intForColumn("ktn_object_type");
  note.content = rows.stringForColumn("ktn_content");
  note.lastUpdated = rows.longLongIntForColumn("ktn_last_updated");
  return note;
}

const KTNote::LinkedObject* KTNote::linkedObject() const {
  if (linkedObject_) return linkedObject_.get();
  if (objectType != kObjectTypeEvent && objectType != kObjectTypePOI) return nullptr;
  int id = static_cast<int>(internal::integerFromText(objectID));
  if (objectType == kObjectTypeEvent) {
    if (auto event = SQLManager::sharedSQLManager().getEventWithId(id)) {
      linkedObject_ = std::make_shared<const LinkedObject>(std::move(*event));
    }
  } else if (auto poi = PoiStoreManager::sharedManager().getPoiWithId(id)) {
    linkedObject_ = std::make_shared<const LinkedObject>(std::move(*poi));
  }
  return linkedObject_.get();
}

void KTNote::readLinkedEventNames(const std::vector<KTNote>& notes) {
  std::string ids = "[";
  for (const auto& note : notes) {
    if (note.objectType != kObjectTypeEvent || note.linkedObject_ || note.linkedName_) continue;
    ids += (ids.size() > 1 ? "," : "") + std::to_string(internal::integerFromText(note.objectID));
  }
  if (ids.size() == 1) return;
  ids += "]";
  std::map<int64_t, std::optional<std::string>> names;
  auto& store = SQLManager::sharedSQLManager();
  if (!store.openDBAndSelectStatements(store.sqlPath(), [&](Database& db) {
        (void)db.forEachRow("SELECT id, name FROM kestroval_event WHERE id IN (SELECT value FROM json_each(?))", {ids},
                            [&](const ResultSet& rows) {
                              names[rows.longLongIntForColumnIndex(0)] = rows.stringForColumnIndex(1);
                            });
      }))
    return;
  for (const auto& note : notes) {
    if (note.objectType != kObjectTypeEvent || note.linkedObject_ || note.linkedName_) continue;
    if (auto found = names.find(internal::integerFromText(note.objectID)); found != names.end())
      note.linkedName_ = found->second;
  }
}

std::optional<std::string> KTNote::linkedObjectName() const {
  // A list row names its event without making the whole record (whose read also gathers the event's
  // connections): only the name is read, and kept once found.
  if (!linkedObject_ && objectType == kObjectTypeEvent) {
    if (linkedName_) return linkedName_;
    auto& store = SQLManager::sharedSQLManager();
    std::optional<std::string> name;
    // A failed read (logged) names nothing, as a missing event does.
    if (store.openDBAndSelectStatements(store.sqlPath(), [&](Database& db) {
          (void)db.forFirstRow("SELECT name FROM kestroval_event WHERE id = ?",
                               {static_cast<long long>(internal::integerFromText(objectID))},
                               [&](const ResultSet& rows) { name = rows.stringForColumnIndex(0); });
        }))
      linkedName_ = name;
    return linkedName_;
  }
  const auto* object = linkedObject();
  if (!object) return std::nullopt;
  return std::visit([](const auto& record) { return record.name; }, *object);
}

}  // namespace kestroval
