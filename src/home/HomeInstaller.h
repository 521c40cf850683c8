#pragma once
// Fills the slots of the guide home: the router's guide action, the home that the guide-opening sequence
// pushes, and the home's screen for links. Call after the application shell's wiring and the router.
namespace kestroval {

void installHome();

}  // namespace kestroval
