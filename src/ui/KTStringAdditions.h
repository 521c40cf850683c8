#pragma once
// Text measuring additions used to lay out labels, buttons and rows: sizes rounded up to whole points,
// and a text cut to the longest beginning that fits a width.
#include <optional>
#include <string>

#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"

namespace kestroval {

// Drawing options of the measure in a box (bit values as the platform's).
enum KTStringDrawingOptions : int {
  KTStringDrawingUsesLineFragmentOrigin = 1 << 0,  // wrap in the box's width, lines from the top
  KTStringDrawingUsesFontLeading = 1 << 1,
};

// Width and height of the text in one line with the font, each rounded up to a whole point.
platform::Size ktSizeWithFont(const std::string& text, const platform::Font& font);
// The same as the next with both options above (3).
platform::Size ktSizeWithFontConstrainedToSize(const std::string& text, const platform::Font& font,
                                               platform::Size box);
// The bounding size of the text wrapped in the box, each dimension rounded up. Without
// KTStringDrawingUsesLineFragmentOrigin the text is measured as one line.
platform::Size ktSizeWithFontConstrainedToSizeWithOptions(const std::string& text, const platform::Font& font,
                                                          platform::Size box, int options);

// The text itself when its one-line width is at most `width`; otherwise its longest beginning that fits,
// grown one character at a time (a character never split); none when not even the first character
// fits. No ellipsis is added.
std::optional<std::string> stringReducedToWidthWithFont(const std::string& text, double width,
                                                        const platform::Font& font);

}  // namespace kestroval
