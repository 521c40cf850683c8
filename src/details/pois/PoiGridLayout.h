#pragma once
// The POI grid's tile size for a grid width: columns of at least 175 points (never fewer than two) with
// 10-point gaps and insets, tiles 255 high.
#include "platform/graphics/Geometry.h"

namespace kestroval {

struct PoiGridLayout {
  static constexpr double kInset = 10;
  static constexpr double kMinimumColumnWidth = 175;
  static constexpr double kTileHeight = 255;

  static int columnsForWidth(double width);
  static platform::Size tileSizeForWidth(double width);
};

}  // namespace kestroval
