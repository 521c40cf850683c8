#include "maps/MapsInstaller.h"

#include "app/routing/KTScreenRegistry.h"
#include "maps/StandaloneIndoorMapsViewController.h"
#include "maps/indoor/AnnotationCalloutContentView.h"
#include "ui/KTListInterfaces.h"

namespace kestroval {

namespace {
// The class the router names for "map", "maps", "indoorMaps" and "googleMaps".
constexpr const char* kMapsModuleClassName = "KTMapsViewController";
}  // namespace

void installMaps() {
  AnnotationCalloutContentView::registerInterface();
  registerListInterfaces();
  auto& registry = KTScreenRegistry::sharedRegistry();
  auto make = [] { return StandaloneIndoorMapsViewController::create(); };
  registry.registerScreen(IndoorMapsViewController::kClassName, make);
  // A later installer of the maps module screen registers its own screen under this name.
  if (!registry.hasScreen(kMapsModuleClassName)) registry.registerScreen(kMapsModuleClassName, make);
}

}  // namespace kestroval
