#pragma once
// The geometry of the tablet's guide grid in one orientation: the pitch between tiles, the page's columns
// and tiles, and the left margin. Portrait pages hold 3 rows of 4 tiles, landscape pages 2 rows of 5.
#include "platform/graphics/Geometry.h"
#include "platform/kit/Application.h"

namespace kestroval {

struct IconSpacingSpec {
  double columnPitch = 0;
  double rowPitch = 0;
  unsigned columns = 1;
  unsigned tilesPerPage = 1;
  double leftMargin = 0;

  unsigned rows() const { return columns ? (tilesPerPage + columns - 1) / columns : 0; }
  // Where the tile at a grid index rests on pages of the given width.
  platform::Point originForTileAtIndexPageWidth(unsigned index, double pageWidth) const;
  // Pages needed for a number of tiles (none for no tile).
  unsigned pageCountForTiles(unsigned tiles) const;
  // This spacing's pitches and margin with another's columns and tiles per page: where tiles stand in
  // the one orientation while the grid turns to the other.
  IconSpacingSpec withPagesOf(const IconSpacingSpec& other) const;
};

inline constexpr IconSpacingSpec kPortraitIconSpacingSpec{180, 200, 4, 12, 63};
inline constexpr IconSpacingSpec kLandscapeIconSpacingSpec{198, 200, 5, 10, 63};

// The landscape spacing for both landscape orientations, the portrait spacing for the others.
const IconSpacingSpec& spacingSpecForInterfaceOrientation(platform::InterfaceOrientation orientation);

}  // namespace kestroval
