#pragma once
// The executable's whole run: reads the options, checks the home, opens the window (or prepares the
// tour), starts the demo service unless a service is named, composes and launches the application through
// its delegate, then turns the window's loop or follows the tour, and ends with the terminate handlers.
// Returns the process's exit status: 0 done, 1 a failure while running, 2 bad options or tour.
// The tests compose and launch the application through the same functions.
#include <string>
#include <vector>

#include "platform/system/LaunchOptions.h"

namespace kestroval {

class DemoFolders;
class EmbeddedDemoService;
class KestrovalAppDelegate;
struct CommandLine;

class ApplicationMain {
 public:
  // One part's installer: fills the slots that part owns. Their order does not matter (SlotFill.h).
  struct Installer {
    const char* name;
    void (*install)();
  };

  static int run(const std::vector<std::string>& arguments);
  // What the desktop puts in place of a device's before the application launches, in the home set: the
  // camera (the demo frames where the machine has none), the service (the demo's unless the line names
  // one: started on `demo`, its guides written on its own thread on a first run), the composers, the
  // desktop's opener of addresses and the picture library (the demo frames and pictures are written by
  // `folders`, on a thread of its own). False, with the reason, when one cannot be.
  static bool prepareDesktop(const CommandLine& line, EmbeddedDemoService& demo, DemoFolders& folders,
                             std::string* error);
  // Every part of the application, by its installer.
  static const std::vector<Installer>& installers();
  // Fills the slots of every layer, as the application is made of them (every installer); before the
  // delegate's launch.
  static void composeApplication();
  // Composes the application, launches it through the delegate and makes it active; from then on the
  // home's reminders reach the delegate at their time.
  static void launchApplication(KestrovalAppDelegate& delegate, const platform::LaunchOptions& options = {});
  // The application quits: reminders stop reaching the delegate, which is told it terminates.
  static void endApplication(KestrovalAppDelegate& delegate);
  // The system hands the application a link from outside, then activates it; false when it was not taken.
  static bool openLinkFromOutside(KestrovalAppDelegate& delegate, const std::string& link);
};

}  // namespace kestroval
