#pragma once
// Sizing a button to a title and choosing a label's font size by what fits.
#include <string>

#include "platform/graphics/Font.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"

namespace kestroval {

// Width = the title's one-line width in the title label's font + 2 × padding. Alignment 2 keeps the
// centre, 1 the right edge, anything else the left edge. The title itself is not set.
void sizeToFitWithTitleWithHorizontalPaddingAlignment(platform::Button& button, const std::string& title,
                                                      double padding, int alignment);

// The named font at the largest whole size from maxFontSize down at which the text wrapped to the label's
// width is no taller than the label; minFontSize + 1 when none fits (the minimum itself is never tried);
// maxFontSize when min >= max.
platform::Font dynamicallySizedByLabelTextWithFontNameMaxFontSizeMinFontSize(const platform::Label& label,
                                                                              const std::string& text,
                                                                              const std::string& fontName,
                                                                              int maxFontSize, int minFontSize);

}  // namespace kestroval
