#pragma once
// Puts the maps in the application: the maps module screen and the single map screen among the screens
// links open, and the layouts they load. Call after the application shell's wiring and the router.
namespace kestroval {

void installMaps();

}  // namespace kestroval
