#pragma once
// Connects the router and the screen bases to the rest of the application. Call it once at start-up,
// after the shell wiring: it fills the shared shell's launchUrl and isAppNavigationBar, the application
// manager's modal-stack and link-test parts, and the screens' and router's own slots from the application
// manager (drawer, popover, right stack, presentation of gate screens, status bar, passcode gate).
namespace kestroval {

void installRouter();

}  // namespace kestroval
