#pragma once
// A note of the user within a guide: about an event (1), a POI (2) or on its own (3). Kept only on the
// device, one row per (guide, type, object id). The display texts of a note belong to the note screens.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace kestroval {

class ResultSet;

struct KTNote {
  static constexpr int32_t kObjectTypeEvent = 1;
  static constexpr int32_t kObjectTypePOI = 2;
  static constexpr int32_t kObjectTypeFree = 3;

  std::optional<int64_t> guideID;
  std::optional<std::string> objectID;
  int32_t objectType = 0;
  std::optional<std::string> content;
  int64_t lastUpdated = 0;

  KTNote() = default;
  // Reads "guideID", "objectID", "objectType", "content", "lastUpdated".
  explicit KTNote(const platform::Value& info);
  // The "ktn_" columns of a note query.
  static platform::Value dictionaryFromResultSet(const ResultSet& rows);
  static KTNote modelFromResultSet(const ResultSet& rows);
};

}  // namespace kestroval
