#pragma once
// Puts the maps in the application: the indoor maps screen among the screens links open (until the maps
// module screen exists, the maps links open the indoor maps on their own) and the layouts they load. Call
// after the application shell's wiring and the router.
namespace kestroval {

void installMaps();

}  // namespace kestroval
