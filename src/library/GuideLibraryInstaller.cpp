#include "library/GuideLibraryInstaller.h"

#include "library/GuideBundleDownload.h"
#include "library/GuideSelectRegistration.h"

namespace kestroval {

void installGuideLibrary() {
  GuideBundleDownload::registerWithDataLayer();
  registerGuideSelectScreen();
}

}  // namespace kestroval
