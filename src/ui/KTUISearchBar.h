#pragma once
// The themed search bar of the application's interface files: a see-through tinted bar, a light 18-point
// face for its texts, themed cancel-button titles, no cancel button on tablets unless asked for, and a
// placeholder cut with "..." when it does not fit the field.
#include <memory>

#include "platform/kit/SearchBar.h"

namespace kestroval {

class KTUISearchBar : public platform::SearchBar {
 public:
  static constexpr const char* kFontName = "HelveticaNeue-Light";
  static constexpr double kFontSize = 18;

  static std::shared_ptr<KTUISearchBar> create(const platform::Rect& frame = {});

  const platform::Font& searchBarFont() const { return searchBarFont_; }
  void setSearchBarFont(const platform::Font& font) { searchBarFont_ = font; }
  bool showCancelButtonOnIpad() const { return showCancelButtonOnIpad_; }
  void setShowCancelButtonOnIpad(bool on) { showCancelButtonOnIpad_ = on; setNeedsLayout(); }
  // The bar's texts keep their themed colour.
  void setTextColor(const platform::Color&) {}

  // The look, applied when the bar comes from an interface file.
  void awakeFromNib() override;
  void layoutSubviews() override;

  // The longest start of the text that fits the width in the font, its last three characters replaced by
  // "..."; empty when that start is shorter than three characters.
  static std::string placeholderReducedToWidth(const std::string& text, double width, const platform::Font& font);

 protected:
  explicit KTUISearchBar(const platform::Rect& frame);

 private:
  platform::Font searchBarFont_;
  bool showCancelButtonOnIpad_ = false;
};

}  // namespace kestroval
