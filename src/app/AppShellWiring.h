#pragma once
// Where the application shell fills the slots that the layers below it left open (data, service, ui)
// and its own parts list: one function, called by the delegate at start-up before the launch runs.
// Every slot lives in a shared object that the test fixtures reset, so each case starts unwired.
#include <memory>

namespace platform {
class NavigationController;
}

namespace kestroval {

void installAppShellWiring();

// The main navigation controller of the window, made once by the delegate.
std::shared_ptr<platform::NavigationController> makeMainNavigationController();

}  // namespace kestroval
