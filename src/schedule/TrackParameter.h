#pragma once
// The "track" parameter of a schedule or calendar link, as the number the data store binds. A value that
// is no whole number is ignored (every track shows), so no text of a link ever reaches a statement.
#include <optional>

#include "app/routing/KTURL.h"

namespace kestroval {

std::optional<int> trackIdFromParameters(const KTParameters& parameters);

}  // namespace kestroval
