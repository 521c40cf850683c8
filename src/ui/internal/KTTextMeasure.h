#pragma once
// Text sizes as the shared controls measure them: rounded up to whole points. One line unbounded, or
// wrapped in a box whose last kept line is truncated, never wider or taller than the box.
#include <string>

#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"

namespace kestroval::internal {

platform::Size measureOneLine(const std::string& text, const platform::Font& font);
// box.height <= 0: no height limit.
platform::Size measureInBox(const std::string& text, const platform::Font& font, platform::Size box);

}  // namespace kestroval::internal
