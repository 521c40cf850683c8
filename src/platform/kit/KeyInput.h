#pragma once
// Keys and typed text from a keyboard, delivered to the key window's first responder as a person's typing
// reaches it: text is inserted, backspace deletes, return is the return key. Main thread only.
#include <string>

namespace platform {

class KeyInput {
 public:
  // Each returns false when no first responder takes typed text.
  static bool typeText(const std::string& text);
  static bool deleteBackward();
  static bool pressReturnKey();
};

}  // namespace platform
