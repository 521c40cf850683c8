#include "library/GuideLibraryInstaller.h"

#include "library/CatalogInstaller.h"
#include "library/GuideBundleDownload.h"

namespace kestroval {

void installGuideLibrary() {
  GuideBundleDownload::registerWithDataLayer();
  installCatalog();
}

}  // namespace kestroval
