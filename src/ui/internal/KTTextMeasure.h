#pragma once
// Text sizes as the shared controls measure them: rounded up to whole points. One line unbounded, or
// wrapped in a box whose last kept line is truncated, never wider or taller than the box.
#include <string>

#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"

namespace kestroval::internal {

platform::Size measureOneLine(const std::string& text, const platform::Font& font);
// box.height <= 0: no height limit. With truncateLastLine, text that does not fit the box ends its last kept
// line with an ellipsis, so the line fills the box's width.
platform::Size measureInBox(const std::string& text, const platform::Font& font, platform::Size box,
                            bool truncateLastLine = false);

}  // namespace kestroval::internal
