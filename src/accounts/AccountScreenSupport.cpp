/*
 * Supplies the building blocks from which account screens are put together: sizes, alerts,
 * buttons, text fields, gender choices and small view helpers. The functions are free-standing and
 * keep no state; what they need comes from their arguments, the main screen, the current locale or
 * the localised strings. The larger makers rest on the smaller ones, as when a flat button gets
 * its background through the stretchable image lookup. A missing image or theme colour leaves the
 * control as it was instead of failing.
 */
#include "accounts/AccountScreenSupport.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/Error.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/graphics/Image.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/Button.h"
#include "platform/kit/Gestures.h"
#include "platform/kit/Screen.h"
#include "platform/kit/TextField.h"
#include "ui/KTTheme.h"
#include "ui/KTUIBarButtonItem.h"

namespace kestroval {

namespace {
constexpr double kFormSheetWidth = 540;
constexpr double kFormSheetHeight = 620;
constexpr double kBarsHeight = 64;
constexpr double kBarHeight = 44;
}  // namespace

platform::Size accountContentSize() {
  const auto& screen = platform::Screen::mainScreen();
  // On a tablet the size is fixed at 540 by 576, which is 620 less the 44 of one bar, whatever the
  // screen measures.
  if (screen.idiom() == platform::UserInterfaceIdiom::Pad) return {kFormSheetWidth, kFormSheetHeight - kBarHeight};
  const auto bounds = screen.bounds();
  // A phone of 320 by 568 gives 320 by 504.
  return {bounds.size.width, bounds.size.height - kBarsHeight};
}

std::string invalidInputMessage(const std::vector<std::string>& errors) {
  std::string message = platform::localizedString("PLEASE_FIX");
  // The line break goes before each error, so the text never ends in an empty line: two errors
  // make three lines, and no errors leave the heading alone.
  for (const auto& error : errors) message += "\n" + error;
  return message;
}

bool showInvalidInputAlert(const std::vector<std::string>& errors, const std::string& cancelButton) {
  // Returning false without an alert lets a caller use the call as a guard, leaving its own method
  // when the result is true.
  if (errors.empty()) return false;
  platform::AlertView::create(platform::localizedString("INVALID_INPUT"), invalidInputMessage(errors), {}, cancelButton)
      ->show();
  return true;
}

std::shared_ptr<platform::BarButtonItem> makeAccountBarButton(const std::string& title, bool isLeftButton,
                                                              std::function<void()> action) {
  auto button = KTUIBarButtonItem::createWithTitleIsLeftButtonIsBackButton(title, isLeftButton, false);
  // Calling an empty std::function throws, so a button made without an action has to be checked
  // here and then simply does nothing.
  button->addTargetActionForControlEvents([action = std::move(action)](platform::Control&) { if (action) action(); },
                                          platform::ControlEvents::TouchUpInside);
  return platform::BarButtonItem::createWithCustomView(button);
}

std::shared_ptr<const platform::Image> stretchableImage(const std::string& name, int leftCap, int topCap) {
  auto image = platform::Image::imageNamed(name);
  return image ? image->stretchableImageWithLeftCapWidthTopCapHeight(leftCap, topCap) : nullptr;
}

void setStretchableBackground(platform::Button& button, const std::string& name, int leftCap, int topCap, unsigned state) {
  // When the image can't be found the button keeps the background it had for that state.
  if (auto image = stretchableImage(name, leftCap, topCap)) button.setBackgroundImageForState(image, state);
}

std::shared_ptr<platform::TextField> makeAccountTextField(const platform::Rect& frame, const std::string& placeholderKey,
                                                          bool secure) {
  auto field = platform::TextField::create(frame);
  setUpAccountTextField(*field, placeholderKey, secure);
  return field;
}

void setUpAccountTextField(platform::TextField& field, const std::string& placeholderKey, bool secure) {
  field.setPlaceholder(platform::localizedString(placeholderKey));
  field.setSecureTextEntry(secure);
  // A secure entry starts over when it is edited again, as the platform's password fields do.
  field.setClearsOnBeginEditing(secure);
  field.setBorderStyle(platform::TextBorderStyle::None);
  field.setFont(platform::Font::fontWithName("HelveticaNeue", 16));
}

void themeAccountTextField(platform::TextField& field, const KTTheme& theme) {
  // The theme may have no value for a colour; the field then keeps its present one. Text and
  // placeholder are decided separately.
  if (auto color = theme.color(KTTheme::ColorName::input_text)) field.setTextColor(*color);
  if (auto color = theme.color(KTTheme::ColorName::input_placeholder)) field.setPlaceholderColor(*color);
}

std::shared_ptr<platform::Button> makeFlatButton(const platform::Rect& frame, const std::string& title,
                                                 const std::string& image, int cap) {
  auto button = platform::Button::create(frame);
  button->setTitleForState(title, platform::ControlState::Normal);
  button->setTitleColorForState(platform::Color::whiteColor(), platform::ControlState::Normal);
  button->titleLabel()->setFont(platform::Font::fontWithName("HelveticaNeue-Medium", 16));
  // One cap serves for both the left and the top edge, and the state stays at its default of 0.
  setStretchableBackground(*button, image, cap, cap);
  return button;
}

std::string genderValueForSegment(int segment) {
  switch (segment) {
    case 0: return "male";
    case 1: return "female";
    case 2: return "not_specified";
    // Covers any index outside 0 to 2, such as -1, so callers have to be ready for an empty value.
    default: return "";
  }
}

std::vector<std::string> genderSegmentTitles() {
  // The order has to match genderValueForSegment, which turns the position back into a value: the
  // third title, NO_RESPONSE, stands for "not_specified".
  return {platform::localizedString("MALE"), platform::localizedString("FEMALE"), platform::localizedString("NO_RESPONSE")};
}

bool localeAsksLastNameFirst() {
  const std::string id = platform::Locale::current().identifier();
  // Compares the whole identifier, so "ja" alone or "ja_US" doesn't count.
  return id == "ja_JP" || id == "ko_KR";
}

void swapFrames(platform::View& first, platform::View& second) {
  // Has to be a copy taken before the first view moves; read afterwards, it would give the second
  // view the frame it already has.
  const platform::Rect frame = first.frame();
  first.setFrame(second.frame());
  second.setFrame(frame);
}

void addEndEditingTap(platform::View& view, std::function<void()> action) {
  auto tap = platform::TapGestureRecognizer::create([action = std::move(action)](platform::GestureRecognizer&) {
    if (action) action();
  });
  // A recognised tap normally cancels the touch in the view below it, and a button there would
  // then miss its touch-up event.
  tap->setCancelsTouchesInView(false);
  view.addGestureRecognizer(tap);
}

}  // namespace kestroval
