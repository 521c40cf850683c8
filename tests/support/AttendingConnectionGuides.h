#pragma once
// The guides under which the application database keeps connections attending an event of that id.
#include <cstdint>
#include <vector>

#include "data/Database.h"
#include "data/ResultSet.h"
#include "data/SQLManager.h"

namespace support {

inline std::vector<int64_t> attendingConnectionGuides(int eventId) {
  auto& store = kestroval::SQLManager::sharedSQLManager();
  std::vector<int64_t> guides;
  const bool read = store.openDBAndSelectStatements(store.appSQLPath(), [&](kestroval::Database& db) {
    auto rows = db.executeQuery("SELECT guide_id FROM kestroval_event_connection WHERE event_id = ?", {eventId});
    while (rows && rows->next()) guides.push_back(rows->longLongIntForColumnIndex(0));
  });
  return read ? guides : std::vector<int64_t>{};
}

}  // namespace support
