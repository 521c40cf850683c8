#pragma once
// Fills the shared list row with a POI row of the POI list: name, label, thumbnail (or an empty picture
// of the same place when only measuring), the to-do check mark and which swipe button the row offers.
#include <string>

#include "platform/foundation/Value.h"

namespace kestroval {

class KTListItemTableViewCell;

void configureForPoiDictionaryWithProductIdentifierLoadThumbnailImage(KTListItemTableViewCell& cell,
                                                                      const platform::Value& poi,
                                                                      const std::string& productId, bool loadThumbnail);

}  // namespace kestroval
