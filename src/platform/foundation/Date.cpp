#include "platform/foundation/Date.h"

#include "platform/foundation/Clock.h"

namespace platform {

Date Date::now() { return Date(Clock::currentTime()); }

}  // namespace platform
