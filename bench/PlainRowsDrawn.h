#pragma once
// The bare side's drawing of a list screen: the texts of the rows on screen, each row's lines in plain
// labels, drawn in one frame of the phone's size. Beside a screen's first frame it stands for the least
// work that shows the same texts.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/graphics/Font.h"
#include "platform/kit/Label.h"
#include "platform/kit/View.h"

namespace bench {

struct PlainRow {
  std::vector<std::string> lines;
};

inline void drawPlainRows(const std::vector<PlainRow>& rows, double rowHeight, double width = 320, double height = 568) {
  auto root = platform::View::create(platform::Rect(0, 0, width, height));
  double y = 0;
  for (const auto& row : rows) {
    double lineY = y + 8;
    for (const auto& line : row.lines) {
      auto label = platform::Label::create(platform::Rect(12, lineY, width - 24, 20));
      label->setFont(platform::Font::systemFontOfSize(15));
      label->setText(line);
      root->addSubview(label);
      lineY += 20;
    }
    y += rowHeight;
  }
  root->layoutIfNeeded();
  benchmark::DoNotOptimize(root->snapshot(1));
}

// How many rows of that height a list of that height shows, the last one cut.
inline size_t rowsShown(double listHeight, double rowHeight) {
  return static_cast<size_t>(std::ceil(listHeight / rowHeight));
}

}  // namespace bench
