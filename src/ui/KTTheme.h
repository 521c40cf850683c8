#pragma once
// One named colour set. Every screen reads its colours from the current theme by these names, which are
// also the keys of a colors.json file. A colour may be unset; a view given an unset colour keeps the
// platform's default for that attribute.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/graphics/Color.h"

// The colours in declaration order (the order of an application's colors.json documentation).
#define KT_THEME_COLORS(X)                                                                                  \
  X(base) X(base_lighter1) X(base_lighter2) X(base_lighter3) X(base_lighter4) X(base_darker1)               \
  X(base_darker2) X(base_darker3) X(base_darker4) X(base_black) X(base_dark_gray) X(base_med_gray)          \
  X(base_light_gray) X(base_white) X(base_header_shine) X(base_header_shadow) X(status_bar_text)            \
  X(header_text_main) X(header_text_sub) X(header_bgd) X(header_text_shadow) X(header_bgd_transparent)      \
  X(header_keyline) X(underbar_bgd) X(underbar_keyline) X(underbar_text) X(navbar_text_main)                \
  X(navbar_button_text) X(navbar_progress_fill) X(app_bgd) X(app_bgd_keyline) X(badge_bgd) X(badge_text)    \
  X(row_main_text) X(row_sub_text) X(row_bgd) X(row_divider) X(row_header_title) X(text_main) X(text_sub1)  \
  X(menu_item_label) X(folder_menu_item_label) X(menu_paging_indicator_default)                             \
  X(menu_paging_indicator_selected) X(folder_bgd) X(folder_keyline) X(folder_title) X(folder_border)        \
  X(folder_paging_indicator_default) X(folder_paging_indicator_selected) X(segmented_button_main_default)   \
  X(segmented_button_main_highlighted) X(segmented_button_sub_default) X(segmented_button_sub_highlighted)  \
  X(segmented_button_main_disabled) X(input_placeholder) X(input_text) X(input_divider)                     \
  X(footer_button_text) X(footer_button_text_selected) X(footer_button_sub_text)                            \
  X(footer_button_sub_text_selected) X(floating_button_text) X(floating_button_text_selected)               \
  X(blocked_content_text) X(blocked_content_sub1) X(blocked_content_sub2) X(blocked_content_divider)        \
  X(left_pane_bgd) X(left_pane_top_bgd) X(left_pane_text) X(left_pane_sub1) X(left_pane_divider)

namespace kestroval {

class KTTheme {
 public:
  enum class ColorName : size_t {
#define KT_THEME_ENUM(name) name,
    KT_THEME_COLORS(KT_THEME_ENUM)
#undef KT_THEME_ENUM
  };
  static constexpr size_t kColorCount = 73;

  // The names in declaration order.
  static const std::array<std::string_view, kColorCount>& colorNames();
  static std::optional<ColorName> colorNameFromString(std::string_view name);

  // Every colour starts unset.
  KTTheme() = default;

  std::optional<platform::Color> colorNamed(std::string_view name) const;
  // A name that is not one of the theme's colours is ignored.
  void setColorNamed(std::string_view name, std::optional<platform::Color> color);
  std::optional<platform::Color> color(ColorName name) const { return colors_[static_cast<size_t>(name)]; }
  void setColor(ColorName name, std::optional<platform::Color> color) {
    colors_[static_cast<size_t>(name)] = color;
  }
  size_t setColorCount() const;

#define KT_THEME_GETTER(name) \
  std::optional<platform::Color> name() const { return color(ColorName::name); }
  KT_THEME_COLORS(KT_THEME_GETTER)
#undef KT_THEME_GETTER

 private:
  std::array<std::optional<platform::Color>, kColorCount> colors_;
};

}  // namespace kestroval
