#pragma once
// The completion of account and session calls: a result dictionary (null for none) and an error (none on
// success). Called on the main thread, at most once.
#include <functional>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace kestroval {

using KTUserCompletion = std::function<void(const platform::Value& result, const platform::Error* error)>;

}  // namespace kestroval
