#pragma once
// The database files that another program held past the wait this run allows (a quarter of a second after
// the launch's one long wait for app.db). A file in the set is neither opened nor attached again until the
// next launch: every read of it finds nothing at once and every write of it fails at once, instead of each
// waiting out the other program's lock again. Files are known by their path and by the file itself, so
// that another spelling of the same place is held too. Any thread.
#include <functional>
#include <string>

namespace kestroval {

class HeldDatabaseFiles {
 public:
  // Adds the file; true when it was not held before (the first to find it tells the person).
  static bool markHeld(const std::string& path);
  static bool isHeld(const std::string& path);
  // Takes one file out of the set (the launch's own look decides app.db afresh).
  static void release(const std::string& path);
  // A new launch: every file is free until it is found held again.
  static void releaseAll();
};

}  // namespace kestroval
