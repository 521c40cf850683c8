#pragma once
// The marks of one synchronised data set, kept in the user defaults under "kUserDefaultsSyncedUpKey" and
// "kUserDefaultsSyncedDownKey" followed by the set's identifier, at full 64-bit width, flushed on each write.
#include <string>

#include "service/KTSyncNode.h"

namespace kestroval {

class KTSyncStatusStore : public KTSyncStatus {
 public:
  explicit KTSyncStatusStore(std::string identifier);

  const std::string& identifier() const { return identifier_; }
  int64_t syncedUp() const override;
  void setSyncedUp(int64_t mark) override;
  int64_t syncedDown() const override;
  void setSyncedDown(int64_t mark) override;

 private:
  std::string identifier_;
};

}  // namespace kestroval
