#pragma once
// Text wrapped in a box as the shared controls measure it: rounded up to whole points, never wider or
// taller than the box, the last kept line optionally truncated. One-line sizes are ktSizeWithFont's.
#include <string>

#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"

namespace kestroval::internal {

// box.height <= 0: no height limit. With truncateLastLine, text that does not fit the box ends its last kept
// line with an ellipsis, so the line fills the box's width.
platform::Size measureInBox(const std::string& text, const platform::Font& font, platform::Size box,
                            bool truncateLastLine = false);

}  // namespace kestroval::internal
