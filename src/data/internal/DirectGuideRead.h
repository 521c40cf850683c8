#pragma once
// The direct read of the current guide file used by the day query, the day lists and the searches: no
// foreign-key pragma, and a missing file is never created. None (with the caller's log line) when it
// cannot be opened.
#include <optional>
#include <string>

#include "data/Database.h"
#include "platform/foundation/Log.h"

namespace kestroval::internal {

inline std::optional<Database> openGuideDirectly(const std::string& path, const char* failureLine) {
  Database db(path);
  if (path.empty() || !db.open(Database::OpenMode::ReadWrite)) {
    KT_LOG(failureLine);
    return std::nullopt;
  }
  return db;
}

}  // namespace kestroval::internal
