#pragma once
// The executable's whole run: reads the options, checks the home, opens the window (or prepares the
// tour), starts the demo service unless a service is named, composes and launches the application through
// its delegate, then turns the window's loop or follows the tour, and ends with the terminate handlers.
// Returns the process's exit status: 0 done, 1 a failure while running, 2 bad options or tour.
#include <string>
#include <vector>

namespace kestroval {

class ApplicationMain {
 public:
  static int run(const std::vector<std::string>& arguments);
  // Fills the slots of every layer, as the application is made of them; before the delegate's launch.
  static void composeApplication();
};

}  // namespace kestroval
