#include "ui/KTUISearchBar.h"

#include "platform/foundation/Text.h"
#include "platform/kit/Application.h"
#include "platform/kit/Button.h"
#include "platform/kit/Screen.h"
#include "ui/KTImageAdditions.h"
#include "ui/KTThemeManager.h"
#include "ui/KTStringAdditions.h"

namespace kestroval {

using platform::Color;
using platform::Font;

std::shared_ptr<KTUISearchBar> KTUISearchBar::create(const platform::Rect& frame) {
  return View::make<KTUISearchBar>(frame);
}

KTUISearchBar::KTUISearchBar(const platform::Rect& frame)
    : SearchBar(frame), searchBarFont_(Font::fontWithName(kFontName, kFontSize)) {}

void KTUISearchBar::awakeFromNib() {
  SearchBar::awakeFromNib();
  auto theme = KTThemeManager::sharedManager().currentTheme();
  // Systems below 7 drew the field over the picture "search-field"; the stand-in field has no background
  // picture, so only the tint of 7 and later is applied.
  if (platform::Application::sharedApplication().systemMajorVersion() >= 7) setBarTintColor(theme->header_bgd_transparent());
  searchBarFont_ = Font::fontWithName(kFontName, kFontSize);
  setBackgroundImage(imageWithColorSize(Color::clearColor(), {1, 1}));
  if (auto cancel = cancelButton()) {
    cancel->setBackgroundImageForState(imageWithColorSize(Color::clearColor(), {1, 1}), platform::ControlState::Normal);
    cancel->setTitleColorForState(theme->header_text_main().value_or(Color::whiteColor()), platform::ControlState::Normal);
    cancel->setTitleColorForState(theme->header_text_sub().value_or(Color::lightGrayColor()),
                                  platform::ControlState::Highlighted);
    cancel->setTitleShadowColorForState(Color::clearColor(), platform::ControlState::Normal);
    cancel->setTitleShadowColorForState(Color::clearColor(), platform::ControlState::Highlighted);
    cancel->titleLabel()->setFont(searchBarFont_);
  }
}

std::string KTUISearchBar::placeholderReducedToWidth(const std::string& text, double width, const Font& font) {
  std::u16string units = platform::utf16FromUTF8(text);
  size_t fits = 0;
  for (size_t n = 1; n <= units.size(); ++n) {
    if (ktSizeWithFont(platform::utf8FromUTF16(units.substr(0, n)), font).width > width) break;
    fits = n;
  }
  if (fits < 3) return "";
  return platform::utf8FromUTF16(units.substr(0, fits - 3)) + "...";
}

void KTUISearchBar::layoutSubviews() {
  SearchBar::layoutSubviews();
  if (platform::Screen::mainScreen().idiom() == platform::UserInterfaceIdiom::Pad && !showCancelButtonOnIpad_) {
    if (auto cancel = cancelButton()) cancel->setHidden(true);
  }
  if (platform::Application::sharedApplication().systemMajorVersion() < 7) return;
  auto field = searchField();
  if (!field) return;
  double width = field->frame().size.width;
  const std::string& placeholder = field->placeholder();
  if (!placeholder.empty() && ktSizeWithFont(placeholder, searchBarFont_).width > width)
    field->setPlaceholder(placeholderReducedToWidth(placeholder, width, searchBarFont_));
}

}  // namespace kestroval
