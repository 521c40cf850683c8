#pragma once
// Registers the people screens in the screen registry (the scanner, the cards list), fills the slots of the
// card screens and answers the router's camera check.
// Call after the application shell's wiring.
namespace kestroval {

void installPeople();

}  // namespace kestroval
