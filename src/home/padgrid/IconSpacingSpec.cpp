/*
 * Turns a tile's grid index into its resting point, and a tile count into a page count, by integer
 * division on the spec's columns and tiles per page.
 */
#include "home/padgrid/IconSpacingSpec.h"

namespace kestroval {

// Portrait, index 17, page width 768: column 1, row 1, page 1, so x = 63 + 180 + 768 = 1011 and y
// = 200.
platform::Point IconSpacingSpec::originForTileAtIndexPageWidth(unsigned index, double pageWidth) const {
  const unsigned perPage = tilesPerPage ? tilesPerPage : 1;
  const unsigned perRow = columns ? columns : 1;
  return {leftMargin + columnPitch * (index % perRow) + (index / perPage) * pageWidth,
          rowPitch * ((index % perPage) / perRow)};
}

unsigned IconSpacingSpec::pageCountForTiles(unsigned tiles) const {
  const unsigned perPage = tilesPerPage ? tilesPerPage : 1;
  return (tiles + perPage - 1) / perPage;
}

IconSpacingSpec IconSpacingSpec::withPagesOf(const IconSpacingSpec& other) const {
  IconSpacingSpec mixed = *this;
  mixed.columns = other.columns;
  mixed.tilesPerPage = other.tilesPerPage;
  return mixed;
}

const IconSpacingSpec& spacingSpecForInterfaceOrientation(platform::InterfaceOrientation orientation) {
  return platform::isLandscape(orientation) ? kLandscapeIconSpacingSpec : kPortraitIconSpacingSpec;
}

}  // namespace kestroval
