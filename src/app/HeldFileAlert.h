#pragma once
// The alert that tells the person another program holds one of the home's database files, and what the
// run does without it: app.db's names the person's notes, schedule and messages, a guide's file the
// guide's data. Main thread.
#include <string>

namespace kestroval {

class HeldFileAlert {
 public:
  // app.db's sentence, also said by the launch that finds the file held.
  static const char* const kAppDatabaseTitle;
  static const char* const kAppDatabaseMessage;

  static std::string titleFor(const std::string& path);
  static std::string messageFor(const std::string& path);
  // Shows the file's alert, unless the alert on view already says the same (for app.db, any alert that
  // says the person's data is held, as a tap's own alert does).
  static void show(const std::string& path);
};

}  // namespace kestroval
