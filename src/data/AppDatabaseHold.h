#pragma once
// Whether another program held app.db when this launch's gate looked at it (its lock outlasted the
// launch's one wait). Set by the gate, cleared by the next launch and by the test fixtures' reset of shared
// objects. While it is set nothing of this launch opens or attaches app.db: every read of the person's
// notes, schedule items, connections and messages reads none at once and every write of them fails at once
// (the launch told the person that what is entered is not kept), instead of each waiting out the other
// program's lock again. Any thread.
#include <string>

namespace kestroval {

class AppDatabaseHold {
 public:
  static void setHeldByAnotherProgram(bool held);
  static bool heldByAnotherProgram();
  // False for app.db while it is held; every other file, and app.db when free, may be opened.
  static bool mayOpen(const std::string& path);
  // app.db is there for a guide's connection to attach: a regular file that nobody else holds.
  static bool mayAttach(const std::string& appPath);
};

}  // namespace kestroval
