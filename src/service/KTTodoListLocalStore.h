#pragma once
// The to-do lists of the application database as a sync node: the trees changed after a change counter,
// and incoming trees stored part by part where each part is newer than what the device holds.
#include "service/KTSyncNode.h"

namespace kestroval {

class KTTodoListLocalStore : public KTSyncNode {
 public:
  std::optional<platform::Value> changesSince(int64_t mark) override;
  bool saveChanges(const platform::Value& records) override;
};

}  // namespace kestroval
