/*
 * Gives every caller the same set of makers, held in a function-local static slot.
 */
#include "home/search/GuideSearchResultScreens.h"

#include "platform/foundation/SharedSlot.h"

namespace kestroval {

GuideSearchResultScreens& GuideSearchResultScreens::shared() {
  static platform::SharedSlot<GuideSearchResultScreens> slot;
  return slot.get();
}

}  // namespace kestroval
