/*
 * Tells whether a guide's files are in place; a filled check slot decides alone, and the folder is
 * looked at just when that slot is empty.
 */
#include "library/GuideOpeningSeams.h"

#include "data/DataController.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/SafePath.h"
#include "platform/foundation/SharedSlot.h"

namespace kestroval {

GuideOpeningSeams& GuideOpeningSeams::shared() {
  static platform::SharedSlot<GuideOpeningSeams> slot;
  return slot.get();
}

bool GuideOpeningSeams::gutsExist(const std::string& productId) {
  if (auto& check = shared().gutsExistsForGuidePid) return check(productId);
  auto folder = DataController::directoryPathForGuide(productId);
  // A guide with no folder path counts as missing its files.
  if (!folder) return false;
  auto& files = platform::FileManager::defaultManager();
  return files.fileExistsAtPath(*folder + "/manifest.json") && files.fileExistsAtPath(*folder + "/guide.db");
}

}  // namespace kestroval
