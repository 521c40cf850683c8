#pragma once
// A note of the user within a guide: about an event (1), a POI (2) or on its own (3). Kept only on the
// device, one row per (guide, type, object id). Its display texts are made with the shared date
// formatters, above the data layer (ui/NoteTexts.h).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "data/Event.h"
#include "data/POI.h"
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
  static KTNote modelFromResultSet(const ResultSet& rows);

  // The event (type 1) or POI (type 2) of the open guide whose id is objectID; looked up on first use and
  // kept once found, asked again while none is found. Free notes have none.
  using LinkedObject = std::variant<Event, POI>;
  const LinkedObject* linkedObject() const;
  // The linked object's name; none without a linked object or a name.
  std::optional<std::string> linkedObjectName() const;
  // Reads the names of the notes' events in one statement (a page of a list would otherwise open the
  // guide once for each row), for linkedObjectName to answer. A failed read leaves each to read its own.
  static void readLinkedEventNames(const std::vector<KTNote>& notes);

 private:
  mutable std::shared_ptr<const LinkedObject> linkedObject_;
  mutable std::optional<std::string> linkedName_;  // an event's name read on its own, once found
};

}  // namespace kestroval
