#include "platform/kit/KeyInput.h"

#include <memory>

#include "platform/kit/Application.h"
#include "platform/kit/TextField.h"
#include "platform/kit/TextView.h"
#include "platform/kit/Window.h"

namespace platform {

namespace {

std::shared_ptr<View> keyFirstResponder() {
  auto window = Application::sharedApplication().keyWindow();
  return window ? window->firstResponder() : nullptr;
}

template <class FieldAction, class TextViewAction>
bool toFirstResponder(FieldAction onField, TextViewAction onTextView) {
  auto responder = keyFirstResponder();
  if (auto field = std::dynamic_pointer_cast<TextField>(responder)) {
    onField(*field);
    return true;
  }
  if (auto textView = std::dynamic_pointer_cast<TextView>(responder); textView && textView->isEditable()) {
    onTextView(*textView);
    return true;
  }
  return false;
}

}  // namespace

bool KeyInput::typeText(const std::string& text) {
  return toFirstResponder([&](TextField& f) { f.insertText(text); }, [&](TextView& v) { v.insertText(text); });
}

bool KeyInput::deleteBackward() {
  return toFirstResponder([](TextField& f) { f.deleteBackward(); }, [](TextView& v) { v.deleteBackward(); });
}

bool KeyInput::pressReturnKey() {
  return toFirstResponder([](TextField& f) { f.pressReturnKey(); }, [](TextView& v) { v.pressReturnKey(); });
}

}  // namespace platform
