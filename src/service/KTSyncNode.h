#pragma once
// The two protocols from which a sync manager is assembled: a node that reads and stores changes (the
// application database, or the service), and the two marks that say how far each direction has got.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/foundation/Value.h"

namespace kestroval {

inline constexpr const char* kKTChangedObjectsKey = "objects";
inline constexpr const char* kKTLocalNodeLastSyncedKey = "lastSynced";

class KTSyncNode {
 public:
  virtual ~KTSyncNode() = default;
  // The changes after the mark, or none (no change, or a failure).
  virtual std::optional<platform::Value> changesSince(int64_t mark) = 0;
  // True when every record was stored (local) or accepted (remote).
  virtual bool saveChanges(const platform::Value& records) = 0;
};

class KTSyncStatus {
 public:
  virtual ~KTSyncStatus() = default;
  virtual int64_t syncedUp() const = 0;
  virtual void setSyncedUp(int64_t mark) = 0;
  virtual int64_t syncedDown() const = 0;
  virtual void setSyncedDown(int64_t mark) = 0;
};

}  // namespace kestroval
