#pragma once
// The contact-card and connection screens in the application: registered by class name, the drawer's CARDS
// and CONNECTIONS rows, and the pages of the card tutorial for the application shell's slot.
namespace kestroval {

void installCardScreens();

}  // namespace kestroval
