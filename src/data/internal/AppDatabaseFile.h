#pragma once
// What stands at app.db's place before the launch uses it: judged by reading it as SQLite does (its
// schema and a quick check of its pages), never by its first bytes alone, and never through a link.
#include <filesystem>
#include <string>

namespace kestroval::internal {

struct AppDatabaseFileVerdict {
  enum class State {
    Missing,     // nothing there: the prepared file is extracted
    Usable,      // a regular file of the user's that SQLite reads (an empty file is an empty database)
    Damaged,     // not a database, a damaged one, a folder, a link, or a file with other names
    Unreadable,  // a regular file that could not be read now (locked, no permission): left as it is
  };
  State state = State::Missing;
  std::string reason;  // for the log; empty when usable or missing
  int sqliteCode = 0;  // SQLite's primary result code where a read of the file failed
};

// A file that reads damaged as it lies is read again under SQLite's lock before it is called damaged: another
// program may be writing it.
AppDatabaseFileVerdict judgeAppDatabaseFile(const std::filesystem::path& file);

// Moves aside whatever stands at the file's journal names ("-journal", "-wal", "-shm") and is not a regular
// file of the user's with one name (a FIFO would stop SQLite's look for a journal for good, a link would
// have the journal written where it points), as "<journal name>.not-a-file[-N]"; logged.
void keepOddJournalPlacesAside(const std::filesystem::path& file);

// Opens the file without following a link and, when it is a regular file with one name, makes it the
// user's alone (0600) through that descriptor. False (logged) otherwise; nothing is changed then.
bool makeAppDatabaseFileTheUsersAlone(const std::filesystem::path& file);

// Whether another program (or another connection of this one) holds one of SQLite's locks on the file, so
// that a launch which could not open or migrate it can say the file is in use rather than unusable. A
// writer that commits without pause lets go between its commits, so the locks are looked at a few times
// over a short while.
bool anotherProgramHoldsTheFile(const std::filesystem::path& file);

// Moves what stands at file's place (a file, a folder or a link itself, never what a link points at), and
// a journal beside it, which must never be played into a fresh file, to the first free name
// "<name>.not-a-database", "<name>.not-a-database-2", ...; empty when it could not be moved.
std::filesystem::path keepAppDatabaseFileAside(const std::filesystem::path& file);

}  // namespace kestroval::internal
