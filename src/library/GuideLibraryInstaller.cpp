#include "library/GuideLibraryInstaller.h"

#include "library/AboutScreenRegistration.h"
#include "library/CatalogInstaller.h"
#include "library/GuideBundleDownload.h"
#include "library/GuideSelectRegistration.h"
#include "library/KTUpdateManager.h"

namespace kestroval {

void installGuideLibrary() {
  GuideBundleDownload::registerWithDataLayer();
  registerGuideSelectScreen();
  KTUpdateManager::registerWithDataLayer();
  registerAboutScreen();
  installCatalog();
}

}  // namespace kestroval
