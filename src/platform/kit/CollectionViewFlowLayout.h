#pragma once
// Lays items out in lines, section after section, top to bottom: a section's header across the width,
// its inset, then lines of items left to right. A line takes as many items as fit with the minimum
// spacing between them; the room left over is shared out between the items of every full line, and the
// last line of a section keeps the spacing of the line before it (or the minimum). Items are centred
// vertically in their line; lines are minimumLineSpacing apart. Sizes may come per item or per section
// from the collection view's delegate.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/kit/IndexPath.h"

namespace platform {

class CollectionView;

inline constexpr const char* kCollectionElementKindSectionHeader = "CollectionElementKindSectionHeader";
inline constexpr const char* kCollectionElementKindSectionFooter = "CollectionElementKindSectionFooter";

struct CollectionViewLayoutSection {
  Rect header;  // empty when the section has none
  Rect footer;
  std::vector<Rect> items;
  double bottom = 0;  // where the next section starts
};

class CollectionViewFlowLayout {
 public:
  static std::shared_ptr<CollectionViewFlowLayout> create() { return std::make_shared<CollectionViewFlowLayout>(); }

  Size itemSize = {50, 50};
  double minimumLineSpacing = 10;
  double minimumInteritemSpacing = 10;
  EdgeInsets sectionInset;
  Size headerReferenceSize;
  Size footerReferenceSize;

  // The frames of every section and item for a collection view of the given width.
  std::vector<CollectionViewLayoutSection> prepare(CollectionView& collectionView, double width) const;
};

}  // namespace platform
