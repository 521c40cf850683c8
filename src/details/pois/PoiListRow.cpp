/*
 * Copies one POI's fields into a list row, setting each part on both sides of every choice, so a
 * reused cell keeps nothing of the POI it showed before.
 */
#include "details/pois/PoiListRow.h"

#include <nlohmann/json.hpp>

#include "data/PoiStore.h"
#include "platform/graphics/Image.h"
#include "ui/KTListItemTableViewCell.h"

namespace kestroval {

void configureForPoiDictionaryWithProductIdentifierLoadThumbnailImage(KTListItemTableViewCell& cell,
                                                                      const platform::Value& poi,
                                                                      const std::string& productId, bool loadThumbnail) {
  const std::string name = platform::stringForKey(poi, kPoiStoreName);
  const std::string label = platform::stringForKey(poi, kPoiStoreLabel);
  cell.setTitle(name);
  cell.setAccessibilityLabel(name);
  cell.setSubtitle(label);
  const std::string thumbnail = platform::stringForKey(poi, kPoiStoreThumbnail);
  if (thumbnail.empty()) {
    // Without this a reused cell would go on showing the last POI's picture.
    cell.setThumbnailImage(nullptr);
  } else if (loadThumbnail) {
    cell.setThumbnailImage(PoiStore::thumbnailImageNamedInGuideWithProductIdentifier(thumbnail, productId));
  } else {
    // Measuring only: a picture counts by being there, not by what it shows.
    cell.setThumbnailImage(std::make_shared<platform::Image>(1, 1, std::vector<uint32_t>{}));
  }
  // An existing to-do outranks the permission to add one: a POI with both flags offers removal,
  // one with just kPoiStoreAllowsTodos offers adding, and one with neither offers no button.
  if (platform::boolForKey(poi, kPoiStoreHasTodos)) {
    cell.setCheckmarkHidden(false);
    cell.setContextMenuState(KTAddRemoveContextMenuTableViewCell::kRemove);
  } else {
    cell.setCheckmarkHidden(true);
    cell.setContextMenuState(platform::boolForKey(poi, kPoiStoreAllowsTodos) ? KTAddRemoveContextMenuTableViewCell::kAdd
                                                                            : KTAddRemoveContextMenuTableViewCell::kNone);
  }
}

}  // namespace kestroval
