#pragma once
// Fills the slots of the application shell that the notes and to-do screens own and registers those screens
// for links. Call after the application shell's wiring and the router.
namespace kestroval {

void installNotes();

}  // namespace kestroval
