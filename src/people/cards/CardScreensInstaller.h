#pragma once
// The contact-card screens in the application: registered by class name, the drawer's CARDS row, and the
// pages of the card tutorial for the application shell's slot.
namespace kestroval {

void installCardScreens();

}  // namespace kestroval
