#pragma once
// What the installed-guides screen hands to parts of the application built elsewhere: the guide home
// pushed once a guide is open, the updater's bundle check and its rebuild of a guide whose files are
// missing, the catalog container and the about screen. Each part's installer fills its slot; an empty
// slot skips the step that needs it (the bundle check then looks at the folder itself).
#include <functional>
#include <memory>
#include <string>

namespace platform {
class ViewController;
}

namespace kestroval {

class GuideSummary;

struct GuideOpeningSeams {
  using Controller = std::shared_ptr<platform::ViewController>;

  static GuideOpeningSeams& shared();

  // A new guide home for the open guide; openingFromGuideSelect is true when this screen pushes it.
  std::function<Controller(bool openingFromGuideSelect)> makeMenuViewController;
  // Whether the guide's folder holds what it needs to open (its manifest and database).
  std::function<bool(const std::string& productId)> gutsExistsForGuidePid;
  // Downloads the bundle of a guide whose files are missing and opens the guide afterwards.
  std::function<void(const std::shared_ptr<GuideSummary>& guide, const Controller& storeNavigationController)>
      reconstructGuideWithStoreNavigationController;
  // A new catalog container, and its turn to the redeem-code side once presented.
  std::function<Controller()> makeStoreNavigationController;
  std::function<void(const Controller& storeNavigationController)> flipOpenRedeemSide;
  std::function<Controller()> makeAboutViewController;

  // The bundle check: the filled slot, else manifest.json and guide.db in the guide's folder.
  static bool gutsExist(const std::string& productId);
};

}  // namespace kestroval
