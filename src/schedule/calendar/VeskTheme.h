#pragma once
// The current theme's colour of a name, or a fallback when the theme has none.
#include <optional>

#include "platform/graphics/Color.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

inline platform::Color veskThemeColor(std::optional<platform::Color> (KTTheme::*getter)() const,
                                      platform::Color fallback) {
  auto theme = KTThemeManager::sharedManager().currentTheme();
  if (!theme) return fallback;
  return ((*theme).*getter)().value_or(fallback);
}

}  // namespace kestroval
