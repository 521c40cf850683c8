// The four buttons of the system that differ only in their touch feedback and theme.
#include "platform/graphics/Image.h"
#include "ui/KTButton.h"
#include "ui/KTFloatingButton.h"
#include "ui/KTFooterButton.h"
#include "ui/KTFooterButtonUnThemed.h"
#include "ui/KTThemeManager.h"
#include "ui/KTTouchFeedback.h"

namespace kestroval {

namespace {

using platform::ControlState::Highlighted;
using platform::ControlState::Normal;
using platform::ControlState::Selected;

void setThemedTitleColours(platform::Button& button, const std::optional<platform::Color>& normal,
                           const std::optional<platform::Color>& selected) {
  if (normal) button.setTitleColorForState(*normal, Normal);
  if (selected) {
    button.setTitleColorForState(*selected, Highlighted);
    button.setTitleColorForState(*selected, Selected);
  }
}

}  // namespace

// ---- footer buttons ----

KTFooterButton::KTFooterButton(const platform::Rect& frame) : platform::Button(frame) {}

std::shared_ptr<KTFooterButton> KTFooterButton::create(const platform::Rect& frame) {
  auto button = View::make<KTFooterButton>(frame);
  button->wireFeedback();
  return button;
}

std::shared_ptr<KTFooterButtonUnThemed> KTFooterButtonUnThemed::create(const platform::Rect& frame) {
  auto button = View::make<KTFooterButtonUnThemed>(frame);
  button->wireFeedback();
  return button;
}

void KTFooterButton::wireFeedback() {
  if (feedbackWired_) return;
  feedbackWired_ = true;
  auto contentAlpha = [](double alpha) {
    return [alpha](platform::Control& control) {
      auto& button = static_cast<platform::Button&>(control);
      if (auto label = button.titleLabel()) label->setAlpha(alpha);
      if (auto image = button.imageView()) image->setAlpha(alpha);
    };
  };
  addTouchFeedback(*this, contentAlpha(0.5), contentAlpha(1.0));
}

void KTFooterButton::awakeFromNib() {
  platform::Button::awakeFromNib();
  wireFeedback();
  copySelectedStateLooks(*this);
  applyTheme();
}

void KTFooterButton::applyTheme() {
  auto theme = KTThemeManager::sharedManager().currentTheme();
  setThemedTitleColours(*this, theme->footer_button_text(), theme->footer_button_text_selected());
}

// ---- floating button ----

KTFloatingButton::KTFloatingButton(const platform::Rect& frame) : platform::Button(frame) {}

std::shared_ptr<KTFloatingButton> KTFloatingButton::create(const platform::Rect& frame) {
  auto button = View::make<KTFloatingButton>(frame);
  button->wireFeedback();
  return button;
}

void KTFloatingButton::wireFeedback() {
  if (feedbackWired_) return;
  feedbackWired_ = true;
  addDimmingTouchFeedback(*this, 0.5, 1.0, true);
}

void KTFloatingButton::awakeFromNib() {
  platform::Button::awakeFromNib();
  wireFeedback();
  copySelectedStateLooks(*this);
  applyTheme();
}

std::shared_ptr<platform::Image> KTFloatingButton::glyphNamed(const std::string& name) {
  auto glyph = platform::Image::imageNamed(name);
  auto theme = KTThemeManager::sharedManager().currentTheme();
  auto colour = theme ? theme->floating_button_text() : std::nullopt;
  if (!glyph || !colour) return glyph;
  return glyph->tinted(*colour);
}

void KTFloatingButton::applyTheme() {
  auto theme = KTThemeManager::sharedManager().currentTheme();
  setThemedTitleColours(*this, theme->floating_button_text(), theme->floating_button_text_selected());
}

// ---- plain button ----

KTButton::KTButton(const platform::Rect& frame) : platform::Button(frame) {}

std::shared_ptr<KTButton> KTButton::create(const platform::Rect& frame) {
  auto button = View::make<KTButton>(frame);
  button->wireFeedback();
  return button;
}

void KTButton::wireFeedback() {
  if (feedbackWired_) return;
  feedbackWired_ = true;
  addDimmingTouchFeedback(*this, 0.8, 1.0, true);
}

void KTButton::awakeFromNib() {
  platform::Button::awakeFromNib();
  wireFeedback();
  copySelectedStateLooks(*this);
}

}  // namespace kestroval
