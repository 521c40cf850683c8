#pragma once
// The one door every database of the home goes through before SQLite opens it (app.db, and each guide's
// guide.db and attendee cache): what stands at its journals' names is looked at first, then the file is
// judged by reading it as SQLite does (its schema and a quick check of its pages), never by its first
// bytes alone, never through a link, and never by waiting on what is no plain file.
#include <filesystem>
#include <string>

namespace kestroval::internal {

struct DatabaseFileVerdict {
  enum class State {
    Missing,     // nothing there (app.db: the prepared file is extracted)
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
DatabaseFileVerdict judgeDatabaseFile(const std::filesystem::path& file);

// Moves aside whatever stands at the file's journal names ("-journal", "-wal", "-shm") and is not a regular
// file of the user's with one name (a FIFO would stop SQLite's look for a journal for good, a link would
// have the journal written where it points), as "<journal name>.not-a-file[-N]"; logged.
void keepOddJournalPlacesAside(const std::filesystem::path& file);

// Names the file without following a link and, when it is a regular file with one name, makes it the
// user's alone (0600) through that name's descriptor, which reads nothing and so drops no lock when closed. False (logged) otherwise; nothing is changed then.
bool makeDatabaseFileTheUsersAlone(const std::filesystem::path& file);

// Moves what stands at file's place (a file, a folder or a link itself, never what a link points at), and
// a journal beside it, which must never be played into a fresh file, to the first free name
// "<name>.not-a-database", "<name>.not-a-database-2", ...; empty when it could not be moved.
std::filesystem::path keepDatabaseFileAside(const std::filesystem::path& file);

// What the door did with a file.
struct DatabaseDoorPassage {
  DatabaseFileVerdict verdict;
  // Where a file that cannot be used now is; empty when the file was not kept aside, or could not be moved.
  std::filesystem::path keptAside;
  bool unusable() const { return verdict.state == DatabaseFileVerdict::State::Damaged; }
};

// A guide's folder in the home is the application's own: what stands there and is no folder of the
// user's (a link, wherever it leads, a file, a pipe) is kept aside as "<name>.not-a-folder[-N]", never
// followed, and one line in the log names it as `what`. False when the place holds no folder of the user's.
bool guideFolderPassesTheDoor(const std::filesystem::path& folder, const std::string& what);

// The door: odd things at the journals' names set aside, then the file judged, and a file that cannot
// be used kept aside with its journals (one line in the log, naming it as `what`).
DatabaseDoorPassage passDatabaseDoor(const std::filesystem::path& file, const std::string& what);

}  // namespace kestroval::internal
