#include "ui/KTTheme.h"

#include <algorithm>

namespace kestroval {

const std::array<std::string_view, KTTheme::kColorCount>& KTTheme::colorNames() {
  static const std::array<std::string_view, kColorCount> names = {
#define KT_THEME_NAME(name) #name,
      KT_THEME_COLORS(KT_THEME_NAME)
#undef KT_THEME_NAME
  };
  return names;
}

std::optional<KTTheme::ColorName> KTTheme::colorNameFromString(std::string_view name) {
  const auto& names = colorNames();
  auto it = std::find(names.begin(), names.end(), name);
  if (it == names.end()) return std::nullopt;
  return static_cast<ColorName>(it - names.begin());
}

std::optional<platform::Color> KTTheme::colorNamed(std::string_view name) const {
  auto which = colorNameFromString(name);
  if (!which) return std::nullopt;
  return color(*which);
}

void KTTheme::setColorNamed(std::string_view name, std::optional<platform::Color> value) {
  if (auto which = colorNameFromString(name)) setColor(*which, value);
}

size_t KTTheme::setColorCount() const {
  return static_cast<size_t>(std::count_if(colors_.begin(), colors_.end(), [](const auto& c) { return c.has_value(); }));
}

}  // namespace kestroval

static_assert(static_cast<size_t>(kestroval::KTTheme::ColorName::left_pane_divider) + 1 == kestroval::KTTheme::kColorCount,
              "the theme holds 73 colours");
