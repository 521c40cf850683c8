#pragma once
// Fills the shell's slots for the screens the application shell builds itself: the passcode gate, the
// user agreement, the web view (for links and the screen registry) and its Google+ hand-off. Called by
// the delegate before the shell wiring (whose stand-ins go only where a slot is still empty); a slot
// filled before keeps its filler.
namespace kestroval {

void installAppScreens();

}  // namespace kestroval
