#pragma once
// Reads a text that shows only in part (a long message in a panel that scrolls) as a person does: drags
// it up within an area, one drag after the other, until its end shows, within a bounded number of drags.
#include <optional>
#include <string>

#include "platform/graphics/Geometry.h"
#include "platform/kit/ScreenText.h"
#include "platform/kit/ScrollView.h"
#include "platform/kit/Touches.h"
#include "platform/kit/View.h"
#include "platform/kit/Window.h"

namespace support {

struct TextReading {
  // Whether the text's last line came into view.
  bool endShown = false;
  int drags = 0;
  // How far up the first drag moved the text (0 when it was not shown before and after it).
  double firstMove = 0;
};

inline TextReading dragUntilTheEndOfTextShows(platform::Window& window, const std::string& text, platform::Rect area,
                                              int maximumDrags = 100) {
  TextReading reading;
  std::optional<double> topBefore;
  for (;;) {
    if (auto shown = platform::ScreenText::find(text)) {
      const platform::Rect whole = shown->view->convertRectToView(shown->view->bounds(), nullptr);
      if (reading.drags == 0) topBefore = whole.minY();
      if (reading.drags == 1 && topBefore) reading.firstMove = *topBefore - whole.minY();
      if (shown->visibleFrame.maxY() >= whole.maxY() - 0.5) {
        reading.endShown = true;
        return reading;
      }
    }
    if (reading.drags == maximumDrags) return reading;
    platform::Touches::drag(window, {area.midX(), area.maxY() - 5}, {area.midX(), area.minY() + 5});
    platform::Touches::wait(platform::ScrollView::kDecelerationDuration);
    ++reading.drags;
  }
}

}  // namespace support
