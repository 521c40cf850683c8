#include "platform/kit/CollectionViewFlowLayout.h"

#include <algorithm>

#include "platform/kit/CollectionView.h"

namespace platform {

std::vector<CollectionViewLayoutSection> CollectionViewFlowLayout::prepare(CollectionView& cv, double width) const {
  std::vector<CollectionViewLayoutSection> out;
  auto d = cv.collectionDelegate();
  double y = 0;
  for (int s = 0; s < cv.numberOfSections(); ++s) {
    CollectionViewLayoutSection sec;
    Size header = d ? d->collectionViewLayoutReferenceSizeForHeaderInSection(cv, s).value_or(headerReferenceSize)
                    : headerReferenceSize;
    Size footer = d ? d->collectionViewLayoutReferenceSizeForFooterInSection(cv, s).value_or(footerReferenceSize)
                    : footerReferenceSize;
    EdgeInsets inset = d ? d->collectionViewLayoutInsetForSectionAtIndex(cv, s).value_or(sectionInset) : sectionInset;
    double lineSpacing =
        d ? d->collectionViewLayoutMinimumLineSpacingForSectionAtIndex(cv, s).value_or(minimumLineSpacing)
          : minimumLineSpacing;
    double itemSpacing =
        d ? d->collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(cv, s).value_or(minimumInteritemSpacing)
          : minimumInteritemSpacing;
    if (header.height > 0) sec.header = Rect(0, y, width, header.height);
    y += header.height + inset.top;
    double available = std::max(0.0, width - inset.left - inset.right);

    int count = cv.numberOfItemsInSection(s);
    std::vector<Size> sizes;
    for (int i = 0; i < count; ++i)
      sizes.push_back(d ? d->collectionViewLayoutSizeForItemAtIndexPath(cv, {s, i}).value_or(itemSize) : itemSize);
    sec.items.resize(count);
    double lastSpacing = itemSpacing;
    int start = 0;
    bool firstLine = true;
    while (start < count) {
      // Take the items that fit in this line (always at least one).
      int end = start;
      double used = 0;
      while (end < count) {
        double next = used + (end > start ? itemSpacing : 0) + sizes[end].width;
        if (end > start && next > available) break;
        used = next;
        ++end;
      }
      int n = end - start;
      bool last = end == count;
      double widths = 0, lineHeight = 0;
      for (int i = start; i < end; ++i) {
        widths += sizes[i].width;
        lineHeight = std::max(lineHeight, sizes[i].height);
      }
      double spacing = itemSpacing;
      if (!last && n > 1) spacing = (available - widths) / (n - 1);
      else if (last && n > 1) spacing = std::min(lastSpacing, (available - widths) / (n - 1));
      lastSpacing = spacing;
      if (!firstLine) y += lineSpacing;
      firstLine = false;
      double x = inset.left;
      for (int i = start; i < end; ++i) {
        sec.items[i] = Rect(x, y + (lineHeight - sizes[i].height) / 2, sizes[i].width, sizes[i].height);
        x += sizes[i].width + spacing;
      }
      y += lineHeight;
      start = end;
    }
    y += inset.bottom;
    if (footer.height > 0) sec.footer = Rect(0, y, width, footer.height);
    y += footer.height;
    sec.bottom = y;
    out.push_back(std::move(sec));
  }
  return out;
}

}  // namespace platform
