#pragma once
// Fills the slots that the account screens own: the sign-in and sign-up screens of the application
// manager and the drawer, the drawer's settings row, the authorisation page of outside sign-in, and the
// sign-in clients' callback links and activation hook. Call after the application shell's wiring.
namespace kestroval {

void installAccounts();

}  // namespace kestroval
