#pragma once
// Another program's write to an SQLite file, made in a program of its own (nothing of this process's
// SQLite or its locks is shared with it): its statements run in one transaction without waiting for a lock.
#include <filesystem>
#include <string>

namespace support {

struct ForeignSQLiteCommit {
  enum class Outcome { Committed, RefusedByALock, Failed };
  Outcome outcome = Outcome::Failed;
  std::string message;  // what the program said when it did not commit

  static ForeignSQLiteCommit run(const std::filesystem::path& file, const std::string& statements);
};

}  // namespace support
