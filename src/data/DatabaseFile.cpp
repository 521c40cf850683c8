#include "data/internal/DatabaseFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/foundation/InterruptedWrites.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RegularFileAtPlace.h"

namespace kestroval::internal {

namespace {

using State = DatabaseFileVerdict::State;

// Another launch that holds the file is waited for as long as a statement would wait for it.
constexpr int kJudgeBusyTimeoutMilliseconds = 5000;

// The names beside the file that SQLite opens as its journals.
constexpr const char* kJournalSuffixes[] = {"-journal", "-wal", "-shm"};

struct CloseConnection {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStatement {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};

bool isDamageCode(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

DatabaseFileVerdict failedRead(sqlite3* db, int rc) {
  std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return {isDamageCode(rc) ? State::Damaged : State::Unreadable, std::move(message), rc & 0xff};
}

// Runs one statement to its first row; the row's first column is kept as text.
int firstRow(sqlite3* db, const char* sql, std::string& firstColumn) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  std::unique_ptr<sqlite3_stmt, FinalizeStatement> stmt(raw);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(stmt.get());
  if (rc == SQLITE_ROW) {
    const auto* text = sqlite3_column_text(stmt.get(), 0);
    firstColumn = text ? reinterpret_cast<const char*>(text) : "";
    return SQLITE_OK;
  }
  return rc == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
}

// "file:" and the path with every byte but the plainest percent-encoded, so that no character of the
// path is read as a URI's query or fragment.
std::string fileURI(const std::filesystem::path& file) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : file.string()) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0xf];
    }
  }
  return uri;
}

enum class Reading {
  // As the bytes lie, taking no lock and looking at no journal: a journal beside a damaged file stays
  // unplayed, to be kept aside with it.
  AsItLies,
  // Read only, under SQLite's shared lock, which waits out another program's write; a journal that an
  // interrupted write left behind is not played, and is reported as SQLITE_READONLY_ROLLBACK.
  UnderLock,
  // As a launch opens it: the journal of an interrupted write is played back first.
  AsALaunch,
};

// The file as SQLite reads it: its schema, then a quick check of every page (which also finds a page
// damaged far from the schema).
DatabaseFileVerdict judgeContent(const std::filesystem::path& file, Reading reading, int* extendedCode = nullptr) {
  sqlite3* raw = nullptr;
  int opened = SQLITE_OK;
  switch (reading) {
    case Reading::AsItLies:
      opened = sqlite3_open_v2((fileURI(file) + "?immutable=1").c_str(), &raw,
                               SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW, nullptr);
      break;
    case Reading::UnderLock:
      opened = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr);
      break;
    case Reading::AsALaunch:
      opened = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
      break;
  }
  std::unique_ptr<sqlite3, CloseConnection> db(raw);
  if (opened != SQLITE_OK) return failedRead(db.get(), opened);
  sqlite3_busy_timeout(db.get(), kJudgeBusyTimeoutMilliseconds);
  std::string answer;
  int rc = firstRow(db.get(), "SELECT count(*) FROM sqlite_master", answer);
  if (rc == SQLITE_OK) rc = firstRow(db.get(), "PRAGMA quick_check(1)", answer);
  if (rc != SQLITE_OK) {
    if (extendedCode) *extendedCode = sqlite3_extended_errcode(db.get());
    return failedRead(db.get(), rc);
  }
  if (answer != "ok") return {State::Damaged, "quick check: " + answer};
  return {State::Usable, {}};
}

}  // namespace

namespace {

// A guide's update assembles the guide's next version beside its folder and links the files it keeps into
// it (".<folder>.staging-…", then ".replace-…"; the old one goes aside as ".discard-…"): while it does, or
// after a run stopped half way, the guide's database has a second name there, which is the guide's own.
bool secondNameIsTheFoldersNextVersion(const std::filesystem::path& file, const struct stat& place) {
  if (place.st_nlink != 2) return false;
  const auto folder = file.parent_path();
  const std::string prefix = "." + folder.filename().string() + ".";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0 || !platform::InterruptedWrites::kindOf(name)) continue;
    struct stat other {};
    if (::lstat((entry.path() / file.filename()).c_str(), &other) == 0 && other.st_dev == place.st_dev &&
        other.st_ino == place.st_ino)
      return true;
  }
  return false;
}

}  // namespace

DatabaseFileVerdict judgeDatabaseFile(const std::filesystem::path& file) {
  struct stat place {};
  // Looked at by its entry alone, never through a descriptor of its own: closing one would drop every lock
  // this process holds on the file, those of the run's other connections to it included. The entry also
  // tells a named pipe for what it is without stalling the look.
  if (::lstat(file.c_str(), &place) != 0) {
    if (errno == ENOENT) return {State::Missing, {}};
    return {State::Unreadable, std::strerror(errno)};
  }
  // A link would have the launch migrate, and make the user's alone, a file outside the home.
  if (S_ISLNK(place.st_mode)) return {State::Damaged, "a link"};
  if (S_ISDIR(place.st_mode)) return {State::Damaged, "a folder"};
  if (!S_ISREG(place.st_mode)) return {State::Damaged, "not a regular file"};
  // Another name of the same file may sit outside the home, where others could read what is written.
  if (place.st_nlink != 1 && !secondNameIsTheFoldersNextVersion(file, place))
    return {State::Damaged, "a file with other names"};
  if (place.st_uid != ::geteuid()) return {State::Damaged, "a file of another user"};
  auto verdict = judgeContent(file, Reading::AsItLies);
  if (verdict.state != State::Damaged) return verdict;
  // Read without a lock, a file another program is writing can look damaged between its page writes and
  // its commit, and its journal may be gone by the time anyone looks for it. Nothing is set aside before
  // the file is read again under SQLite's own lock, whatever journal is seen.
  const int asItLies = verdict.sqliteCode;
  int extendedCode = 0;
  verdict = judgeContent(file, Reading::UnderLock, &extendedCode);
  // A write was interrupted and its journal waits to be played back. SQLite never leaves a file whose first
  // page is no database, whatever its journal holds: such a file is kept aside with its journal unplayed.
  if (extendedCode == SQLITE_READONLY_ROLLBACK) {
    verdict = asItLies == SQLITE_NOTADB ? DatabaseFileVerdict{State::Damaged, "not a database", SQLITE_NOTADB}
                                        : judgeContent(file, Reading::AsALaunch);
  }
  return verdict;
}

void keepOddJournalPlacesAside(const std::filesystem::path& file) {
  for (const char* suffix : kJournalSuffixes) {
    std::filesystem::path place = file;
    place += suffix;
    // Looked at by its entry alone: SQLite reads it, when it is a journal at all, and holds its locks
    // through it (a WAL's index), which a descriptor of ours would drop when closed.
    const std::string refusal = platform::RegularFileAtPlace::refusalOfEntry(place);
    if (!refusal.empty()) platform::RegularFileAtPlace::setAsideRefused(place, refusal, place.filename().string());
  }
}

bool makeDatabaseFileTheUsersAlone(const std::filesystem::path& file) {
  // A descriptor that only names the file (O_PATH): closing it drops no lock of SQLite's, as closing one
  // that could read it would.
  const int fd = ::open(file.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    KT_LOG("app.db cannot be opened: " + std::string(std::strerror(errno)));
    return false;
  }
  struct stat opened {};
  bool ours = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_nlink == 1 &&
              opened.st_uid == ::geteuid();
  if (!ours) {
    KT_LOG("app.db is not a file of the user's own with one name; it is not used");
  } else if ((opened.st_mode & 07777) != 0600 &&
             ::chmod(("/proc/self/fd/" + std::to_string(fd)).c_str(), 0600) != 0) {
    KT_LOG("app.db cannot be made the user's alone: " + std::string(std::strerror(errno)));
    ours = false;
  }
  ::close(fd);
  return ours;
}

std::filesystem::path keepDatabaseFileAside(const std::filesystem::path& file) {
  auto aside = platform::RegularFileAtPlace::setAside(file, ".not-a-database");
  if (aside.empty()) return aside;
  std::error_code ec;
  for (const char* suffix : kJournalSuffixes) {
    std::filesystem::path beside = file, besideAside = aside;
    beside += suffix;
    besideAside += suffix;
    if (std::filesystem::exists(std::filesystem::symlink_status(beside, ec))) std::filesystem::rename(beside, besideAside, ec);
  }
  return aside;
}

bool guideFolderPassesTheDoor(const std::filesystem::path& folder, const std::string& what) {
  struct stat place {};
  if (::lstat(folder.c_str(), &place) != 0) return errno == ENOENT;
  if (S_ISDIR(place.st_mode) && place.st_uid == ::geteuid()) return true;
  const std::string kind = S_ISLNK(place.st_mode) ? "a link" : S_ISDIR(place.st_mode) ? "a folder of another user" : "no folder";
  const auto aside = platform::RegularFileAtPlace::setAside(folder, platform::RegularFileAtPlace::kNotAFolderSuffix);
  KT_LOG(aside.empty() ? what + " is " + kind + " and cannot be moved aside"
                       : what + " is " + kind + ": kept aside as " + aside.filename().string());
  return false;
}

DatabaseDoorPassage passDatabaseDoor(const std::filesystem::path& file, const std::string& what) {
  keepOddJournalPlacesAside(file);
  DatabaseDoorPassage passage{judgeDatabaseFile(file), {}};
  if (passage.unusable()) {
    passage.keptAside = keepDatabaseFileAside(file);
    if (passage.keptAside.empty()) {
      KT_LOG(what + " cannot be used (" + passage.verdict.reason + ") and cannot be moved aside");
    } else {
      KT_LOG(what + " cannot be used (" + passage.verdict.reason + "): kept aside as " +
             passage.keptAside.filename().string());
    }
  } else if (passage.verdict.state == DatabaseFileVerdict::State::Unreadable) {
    KT_LOG(what + " cannot be read now (" + passage.verdict.reason + "); it is left as it is");
  }
  return passage;
}

}  // namespace kestroval::internal
