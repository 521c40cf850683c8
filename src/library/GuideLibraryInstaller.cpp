#include "library/GuideLibraryInstaller.h"

#include "library/GuideBundleDownload.h"
#include "library/KTUpdateManager.h"

namespace kestroval {

void installGuideLibrary() {
  GuideBundleDownload::registerWithDataLayer();
  KTUpdateManager::registerWithDataLayer();
}

}  // namespace kestroval
