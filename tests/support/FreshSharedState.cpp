#include "support/FreshSharedState.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/SharedSlot.h"

namespace support {

void resetSharedState() {
  // Work queued for the old objects must not reach the new ones, nor outlive the old ones.
  platform::RunLoop::main().reset();
  platform::resetSharedObjects();
  platform::RunLoop::main().reset();
  // A case that points the resources elsewhere must not hand that folder to the next one.
  platform::Sandbox::setResources({});
}

}  // namespace support
