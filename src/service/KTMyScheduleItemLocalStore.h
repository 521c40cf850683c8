#pragma once
// The my-schedule items of the application database as a sync node. Items without a product identifier
// are not sent; incoming items newer than the stored ones are kept and, for installed guides, get their
// product identifier and have their reminder rescheduled.
#include "service/KTSyncNode.h"

namespace kestroval {

class KTMyScheduleItemLocalStore : public KTSyncNode {
 public:
  std::optional<platform::Value> changesSince(int64_t mark) override;
  bool saveChanges(const platform::Value& records) override;
};

}  // namespace kestroval
