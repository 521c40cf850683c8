#pragma once
// Registers the detail pages and POI lists in the screen registry and fills the ratings slots of the
// data layer. Call after the application shell's wiring.
namespace kestroval {

void installDetails();

}  // namespace kestroval
