/*
 * Keeps no state of its own: the hold on app.db is one entry in HeldDatabaseFiles, filed under its
 * path beside those of other databases.
 */
#include "data/AppDatabaseHold.h"

#include <filesystem>

#include "data/HeldDatabaseFiles.h"
#include "platform/foundation/Sandbox.h"

namespace kestroval {

namespace {

// Marking, releasing and asking all build the path here, so they name the same entry.
std::string appDatabasePath() { return (platform::Sandbox::documents() / "app.db").string(); }

}  // namespace

void AppDatabaseHold::setHeldByAnotherProgram(bool value) {
  if (value) {
    HeldDatabaseFiles::markHeld(appDatabasePath());
  } else {
    HeldDatabaseFiles::release(appDatabasePath());
  }
}

bool AppDatabaseHold::heldByAnotherProgram() { return HeldDatabaseFiles::isHeld(appDatabasePath()); }

bool AppDatabaseHold::mayOpen(const std::string& path) { return !HeldDatabaseFiles::isHeld(path); }

bool AppDatabaseHold::mayAttach(const std::string& appPath) {
  // Taking the error code makes a missing or unreadable path answer false instead of throwing.
  std::error_code error;
  return mayOpen(appPath) && std::filesystem::is_regular_file(appPath, error);
}

}  // namespace kestroval
