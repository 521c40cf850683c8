#pragma once
// What the account screens share: their content size in the modal container, the validation alert
// (INVALID_INPUT, PLEASE_FIX and one line per error), themed bar buttons, text fields and stretchable
// backgrounds, the gender segments' values, and the locales that ask for the last name first.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace platform {
struct Error;
class BarButtonItem;
class Button;
class Image;
class TextField;
class View;
}  // namespace platform

namespace kestroval {

class KTTheme;

// The size of an account screen's view: the phone's screen below the bars, or the tablet's form sheet
// below its bar.
platform::Size accountContentSize();

// PLEASE_FIX followed by one error per line ("%@\n%@").
std::string invalidInputMessage(const std::vector<std::string>& errors);
// Shows the INVALID_INPUT alert when there are errors; true when it did.
bool showInvalidInputAlert(const std::vector<std::string>& errors, const std::string& cancelButton);

// A themed navigation-bar button with a title (left or right style) that runs the action.
std::shared_ptr<platform::BarButtonItem> makeAccountBarButton(const std::string& title, bool isLeftButton,
                                                              std::function<void()> action);
// The application image stretched from its caps; none when the image is missing.
std::shared_ptr<const platform::Image> stretchableImage(const std::string& name, int leftCap, int topCap);
void setStretchableBackground(platform::Button& button, const std::string& name, int leftCap, int topCap,
                              unsigned state = 0);

// A borderless text field with the placeholder's localised text.
std::shared_ptr<platform::TextField> makeAccountTextField(const platform::Rect& frame, const std::string& placeholderKey,
                                                          bool secure);
// Gives a field made elsewhere (a kind of its own) the look and behaviour of makeAccountTextField's.
void setUpAccountTextField(platform::TextField& field, const std::string& placeholderKey, bool secure);
void themeAccountTextField(platform::TextField& field, const KTTheme& theme);
// A button with the title in white on the stretchable image.
std::shared_ptr<platform::Button> makeFlatButton(const platform::Rect& frame, const std::string& title,
                                                 const std::string& image, int cap);

// "male", "female", "not_specified" for segments 0, 1, 2; "" otherwise.
std::string genderValueForSegment(int segment);
// The localised titles of the three gender segments.
std::vector<std::string> genderSegmentTitles();
// The current locale is exactly "ja_JP" or "ko_KR".
bool localeAsksLastNameFirst();
void swapFrames(platform::View& first, platform::View& second);


// A tap anywhere on the view runs the action (ending editing) without taking the touch from the controls.
void addEndEditingTap(platform::View& view, std::function<void()> action);

// Runs the action on the screen when it still exists (the controls hold their screen weakly).
template <class Screen>
std::function<void()> onScreen(const std::weak_ptr<Screen>& weak, void (Screen::*action)()) {
  return [weak, action] {
    if (auto self = weak.lock()) ((*self).*action)();
  };
}

}  // namespace kestroval
