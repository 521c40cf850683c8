#include "home/HomeInstaller.h"

#include "home/KTGuideAction.h"
#include "home/padgrid/TabletGuideGridInstaller.h"
#include "home/drawer/ContextMenuInstaller.h"
#include "home/search/GuideSearchInstaller.h"
#include "home/share/ShareSheetInstaller.h"
#include "home/tablet/TabletShellInstaller.h"

namespace kestroval {

void installHome() {
  installGuideAction();
  // After the guide action: the search wraps the home maker that the guide action puts in place.
  installGuideSearch();
  installShareSheet();
  installTabletGuideGrid();
  installTabletShell();
  installContextMenu();
}

}  // namespace kestroval
