#include "data/AppDatabaseHold.h"

#include <atomic>
#include <filesystem>

#include "platform/foundation/Sandbox.h"
#include "platform/foundation/SharedSlot.h"

namespace kestroval {

namespace {

std::atomic<bool>& appDatabaseHeld() {
  static std::atomic<bool> value{false};
  return value;
}

}  // namespace

void AppDatabaseHold::setHeldByAnotherProgram(bool value) {
  appDatabaseHeld() = value;
  // A fresh start of the shared objects is a fresh launch: it finds the file free until its gate looks.
  if (value) platform::addSharedObjectReset(&appDatabaseHeld(), [] { appDatabaseHeld() = false; });
}

bool AppDatabaseHold::heldByAnotherProgram() { return appDatabaseHeld(); }

bool AppDatabaseHold::mayOpen(const std::string& path) {
  if (!appDatabaseHeld()) return true;
  const auto appDatabase = (platform::Sandbox::documents() / "app.db").lexically_normal();
  return std::filesystem::path(path).lexically_normal() != appDatabase;
}

bool AppDatabaseHold::mayAttach(const std::string& appPath) {
  std::error_code error;
  return mayOpen(appPath) && std::filesystem::is_regular_file(appPath, error);
}

}  // namespace kestroval
