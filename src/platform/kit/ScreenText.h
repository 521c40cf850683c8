#pragma once
// The texts a person can read on the screen now: labels, text fields (their text, else their
// placeholder), the lines of text views and the links of web pages that are shown, not clipped away by an ancestor or the window, and not covered by another
// view where a touch would land. A driver finds what to tap by its text, as a person would. Main thread
// only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace platform {

class View;
class Window;

struct VisibleText {
  // Without the spaces that pad it.
  std::string text;
  // The part of the view that shows, in its window's coordinates.
  Rect visibleFrame;
  std::shared_ptr<Window> window;
  std::shared_ptr<View> view;
};

class ScreenText {
 public:
  // Top to bottom, then left to right.
  static std::vector<VisibleText> visibleTexts();
  // The first visible text that equals the given one (without padding spaces).
  static std::optional<VisibleText> find(const std::string& text);
};

}  // namespace platform
