#include "maps/MapsInstaller.h"

#include "app/routing/KTScreenRegistry.h"
#include "home/search/GuideSearchResultTableCell.h"
#include "home/search/GuideSearchResultTableHeader.h"
#include "maps/KTMapsViewController.h"
#include "maps/MapsViewController.h"
#include "maps/indoor/AnnotationCalloutContentView.h"
#include "platform/kit/InterfaceRegistry.h"
#include "ui/KTListInterfaces.h"

namespace kestroval {

namespace {
// The map search lists its rows with the search's own cell and header, under the names it asks for.
void registerMapSearchInterfaces() {
  GuideSearchResultTableCell::registerInterface();
  GuideSearchResultTableHeader::registerInterface();
  auto& interfaces = platform::InterfaceRegistry::shared();
  interfaces.registerInterface(KTMapsViewController::kCellNib, [] { return GuideSearchResultTableCell::interface(); });
  interfaces.registerInterface(KTMapsViewController::kHeaderNib, [] { return GuideSearchResultTableHeader::interface(); });
}
}  // namespace

void installMaps() {
  AnnotationCalloutContentView::registerInterface();
  registerListInterfaces();
  registerMapSearchInterfaces();
  auto& registry = KTScreenRegistry::sharedRegistry();
  // "map", "maps", "indoorMaps" and "googleMaps" open the module screen; "Maps" the single map screen.
  registry.registerScreen(KTMapsViewController::kClassName, [] { return KTMapsViewController::create(); });
  registry.registerScreen(MapsViewController::kClassName, [] { return MapsViewController::create(); });
}

}  // namespace kestroval
