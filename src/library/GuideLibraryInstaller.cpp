#include "library/GuideLibraryInstaller.h"

#include "library/AboutScreenRegistration.h"
#include "library/GuideBundleDownload.h"

namespace kestroval {

void installGuideLibrary() {
  GuideBundleDownload::registerWithDataLayer();
  registerAboutScreen();
}

}  // namespace kestroval
