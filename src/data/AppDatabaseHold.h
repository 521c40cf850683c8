#pragma once
// Whether another program holds app.db in this run: its lock outlasted the launch's one wait, or a later
// statement's short one. Set by the launch's gate or by the first statement that meets the lock, cleared by
// the next launch and by the test fixtures' reset of shared objects. While it is set nothing of this run
// opens or attaches app.db: every read of the person's notes, schedule items, connections and messages
// reads none at once and every write of them fails at once, instead of each waiting out the other
// program's lock again. The same holds for every other database file found held (HeldDatabaseFiles). Any
// thread.
#include <string>

namespace kestroval {

class AppDatabaseHold {
 public:
  static void setHeldByAnotherProgram(bool held);
  static bool heldByAnotherProgram();
  // False for a database file held in this run (app.db or another); every other file may be opened.
  static bool mayOpen(const std::string& path);
  // app.db is there for a guide's connection to attach: a regular file that nobody else holds.
  static bool mayAttach(const std::string& appPath);
};

}  // namespace kestroval
