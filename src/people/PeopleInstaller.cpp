/*
 * Registers factories for the scanner and attendee screens, lets the card screens install
 * themselves and gives the router its camera check.
 */
#include "people/PeopleInstaller.h"

#include "app/routing/KTRouterSeams.h"
#include "app/routing/KTScreenRegistry.h"
#include "people/attendees/AttendeesViewController.h"
#include "people/cards/CardScreensInstaller.h"
#include "people/scanner/ScannerViewController.h"
#include "platform/media/CameraSettings.h"

namespace kestroval {

void installPeople() {
  KTScreenRegistry::sharedRegistry().registerScreen("ScannerViewController",
                                                     [] { return ScannerViewController::create(); });
  KTScreenRegistry::sharedRegistry().registerScreen("AttendeesViewController",
                                                     [] { return AttendeesViewController::create(); });
  installCardScreens();
  // The check runs when the router asks, not here at start-up; an empty camera list means no
  // camera.
  KTRouterSeams::shared().deviceHasCamera = [] { return !platform::CameraSettings::cameras().empty(); };
}

}  // namespace kestroval
