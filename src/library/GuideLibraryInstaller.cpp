/*
 * Clears old transfers, then registers the library's parts with the layers that call them.
 */
#include "library/GuideLibraryInstaller.h"

#include "library/AboutScreenRegistration.h"
#include "library/CatalogInstaller.h"
#include "library/GuideBundleDownload.h"
#include "library/GuideSelectRegistration.h"
#include "library/KTUpdateManager.h"
#include "platform/foundation/Sandbox.h"
#include "service/HTTPDownloadOperation.h"

namespace kestroval {

void installGuideLibrary() {
  // Done before the bundle downloader is registered, so that a transfer begun through it cannot be
  // among the files removed.
  HTTPDownloadOperation::removeLeftoverTransfersInFolder(platform::Sandbox::tmp().string());
  GuideBundleDownload::registerWithDataLayer();
  registerGuideSelectScreen();
  KTUpdateManager::registerWithDataLayer();
  registerAboutScreen();
  installCatalog();
}

}  // namespace kestroval
