#include "library/CatalogInstaller.h"

#include "library/GuideDownloadOnDemand.h"

namespace kestroval {

void installCatalog() { GuideDownloadOnDemand::registerWithRouter(); }

}  // namespace kestroval
