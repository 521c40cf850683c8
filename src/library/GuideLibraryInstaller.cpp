#include "library/GuideLibraryInstaller.h"

#include "library/GuideBundleDownload.h"

namespace kestroval {

void installGuideLibrary() {
  GuideBundleDownload::registerWithDataLayer();
}

}  // namespace kestroval
