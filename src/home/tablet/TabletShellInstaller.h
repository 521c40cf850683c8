#pragma once
// Fills the slots of the tablet's shell: the split view the application manager makes and shows, its
// right stack for the router and the screens, the context-menu popover, the left menu's refresh after a
// guide update, and the guide action's tablet home and left-menu sender.
namespace kestroval {

void installTabletShell();

}  // namespace kestroval
