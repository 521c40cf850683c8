#pragma once
// Another program taking a database file of the running application at a moment the journey chooses: its
// lock is taken at once when no thread of the run is reading or writing the file, without running the
// application's loop (so that no timer of the run meets the lock before the journey's next step);
// otherwise as soon as the file is free. The journey goes on only once the lock is held.
#include <filesystem>
#include <memory>

#include "support/ForeignSQLiteLock.h"
#include "support/composed/ComposedApplication.h"

namespace exetest {

inline std::unique_ptr<support::ForeignSQLiteLock> holdWhenFree(support::ComposedApplication& app,
                                                                 const std::filesystem::path& file) {
  auto holder = std::make_unique<support::ForeignSQLiteLock>(file);
  if (holder->held()) return holder;
  app.waitUntil([&] {
    holder = std::make_unique<support::ForeignSQLiteLock>(file);
    return holder->held();
  });
  return holder;
}

}  // namespace exetest
