#include "data/internal/AppDatabaseFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/foundation/Log.h"

namespace kestroval::internal {

namespace {

using State = AppDatabaseFileVerdict::State;

// Another launch that holds the file is waited for as long as a statement would wait for it.
constexpr int kJudgeBusyTimeoutMilliseconds = 5000;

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

AppDatabaseFileVerdict failedRead(sqlite3* db, int rc) {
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

// The file as SQLite reads it: its schema, then a quick check of every page (which also finds a page
// damaged far from the schema). Read as it lies (immutable: no journal is looked at, played or removed),
// the file's journal stays with it when it is kept aside. Only a file that reads damaged beside a journal
// is read again as a launch would, which first plays back the journal of an interrupted write.
AppDatabaseFileVerdict judgeContent(const std::filesystem::path& file, bool asItLies) {
  sqlite3* raw = nullptr;
  const int opened =
      asItLies ? sqlite3_open_v2((fileURI(file) + "?immutable=1").c_str(), &raw,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW, nullptr)
               : sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
  std::unique_ptr<sqlite3, CloseConnection> db(raw);
  if (opened != SQLITE_OK) return failedRead(db.get(), opened);
  sqlite3_busy_timeout(db.get(), kJudgeBusyTimeoutMilliseconds);
  std::string answer;
  if (int rc = firstRow(db.get(), "SELECT count(*) FROM sqlite_master", answer); rc != SQLITE_OK)
    return failedRead(db.get(), rc);
  if (int rc = firstRow(db.get(), "PRAGMA quick_check(1)", answer); rc != SQLITE_OK) return failedRead(db.get(), rc);
  if (answer != "ok") return {State::Damaged, "quick check: " + answer};
  return {State::Usable, {}};
}

bool hasJournal(const std::filesystem::path& file) {
  std::error_code ec;
  for (const char* suffix : {"-journal", "-wal"}) {
    std::filesystem::path beside = file;
    beside += suffix;
    if (std::filesystem::exists(std::filesystem::symlink_status(beside, ec))) return true;
  }
  return false;
}

}  // namespace

AppDatabaseFileVerdict judgeAppDatabaseFile(const std::filesystem::path& file) {
  struct stat place {};
  if (::lstat(file.c_str(), &place) != 0) {
    if (errno == ENOENT) return {State::Missing, {}};
    return {State::Unreadable, std::strerror(errno)};
  }
  // A link would have the launch migrate, and make the user's alone, a file outside the home.
  if (S_ISLNK(place.st_mode)) return {State::Damaged, "a link"};
  if (S_ISDIR(place.st_mode)) return {State::Damaged, "a folder"};
  if (!S_ISREG(place.st_mode)) return {State::Damaged, "not a regular file"};
  // Another name of the same file may sit outside the home, where others could read what is written.
  if (place.st_nlink != 1) return {State::Damaged, "a file with other names"};
  if (place.st_uid != ::geteuid()) return {State::Damaged, "a file of another user"};
  auto verdict = judgeContent(file, true);
  // SQLite never leaves a file whose first page is no database, whatever its journal holds; a page it was
  // writing when the launch ended may read damaged until the journal is played back.
  if (verdict.state == State::Damaged && verdict.sqliteCode != SQLITE_NOTADB && hasJournal(file))
    verdict = judgeContent(file, false);
  return verdict;
}

bool makeAppDatabaseFileTheUsersAlone(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    KT_LOG("app.db cannot be opened: " + std::string(std::strerror(errno)));
    return false;
  }
  struct stat opened {};
  bool ours = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_nlink == 1 &&
              opened.st_uid == ::geteuid();
  if (!ours) {
    KT_LOG("app.db is not a file of the user's own with one name; it is not used");
  } else if ((opened.st_mode & 07777) != 0600 && ::fchmod(fd, 0600) != 0) {
    KT_LOG("app.db cannot be made the user's alone: " + std::string(std::strerror(errno)));
    ours = false;
  }
  ::close(fd);
  return ours;
}

std::filesystem::path keepAppDatabaseFileAside(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path aside;
  for (int n = 1; n < 1000 && aside.empty(); ++n) {
    fs::path name = file;
    name += n == 1 ? std::string(".not-a-database") : ".not-a-database-" + std::to_string(n);
    if (!fs::exists(fs::symlink_status(name, ec))) aside = std::move(name);
  }
  // Every name taken: nothing kept earlier is ever replaced.
  if (aside.empty()) return {};
  fs::rename(file, aside, ec);
  if (ec) return {};
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    fs::path beside = file, besideAside = aside;
    beside += suffix;
    besideAside += suffix;
    if (fs::exists(fs::symlink_status(beside, ec))) fs::rename(beside, besideAside, ec);
  }
  return aside;
}

}  // namespace kestroval::internal
