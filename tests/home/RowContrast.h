#pragma once
// How readable a lit row is: the contrast ratio (as the web's accessibility guidelines define it) between
// the row's ground and the strongest pixel drawn inside its title, measured on the row as drawn.
#include <algorithm>
#include <cmath>

#include "platform/graphics/Image.h"
#include "platform/kit/Label.h"
#include "platform/kit/TableViewCell.h"

namespace hometest {

inline double relativeLuminance(const platform::Color& c) {
  auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

inline double contrastRatio(const platform::Color& a, const platform::Color& b) {
  double la = relativeLuminance(a), lb = relativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The row's ground is read at its top-left corner; the title's pixels within its frame.
inline double titleContrastOfLitRow(platform::TableViewCell& cell, const platform::Label& title) {
  auto image = cell.snapshot(1);
  platform::Color ground = image->colorAtPixel(1, 1);
  platform::Rect frame = title.convertRectToView(title.bounds(), &cell);
  double best = 1;
  for (int y = int(frame.minY()); y < int(frame.maxY()); ++y)
    for (int x = int(frame.minX()); x < int(frame.maxX()); ++x)
      best = std::max(best, contrastRatio(ground, image->colorAtPixel(x, y)));
  return best;
}

}  // namespace hometest
