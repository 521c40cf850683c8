#include "support/FreshSharedState.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedSlot.h"

namespace support {

void resetSharedState() {
  // Work queued for the old objects must not reach the new ones, nor outlive the old ones.
  platform::RunLoop::main().reset();
  platform::resetSharedObjects();
  platform::RunLoop::main().reset();
}

}  // namespace support
