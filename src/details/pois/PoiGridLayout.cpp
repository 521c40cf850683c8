/*
 * Splits a grid's width into equal columns and sizes the tiles.
 */
#include "details/pois/PoiGridLayout.h"

#include <algorithm>
#include <cmath>

namespace kestroval {

int PoiGridLayout::columnsForWidth(double width) {
  const double usable = width - kInset;
  return std::max(2, static_cast<int>(std::floor(usable / kMinimumColumnWidth)));
}

platform::Size PoiGridLayout::tileSizeForWidth(double width) {
  // At 320 points 310 are usable, which gives two columns and tiles 310 / 2 - 10 = 145 wide.
  const double usable = width - kInset;
  return {usable / columnsForWidth(width) - kInset, kTileHeight};
}

}  // namespace kestroval
