#include "data/Database.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

#include "data/AppDatabaseHold.h"
#include "data/HeldDatabaseFiles.h"
#include "data/LaunchLockWait.h"
#include "data/NeighbourServices.h"
#include "data/ResultSet.h"
#include "data/internal/LocksOfOtherPrograms.h"
#include "data/internal/SQLiteHandles.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"

namespace kestroval {

namespace {

// The launch's one wait for app.db, and any wait for a commit of this run's own: as long as SQLite's own
// busy timeout.
constexpr int kLongWaitMilliseconds = 10000;
// Any other program's lock after the launch, on any thread: a commit is done within it.
constexpr int kShortWaitMilliseconds = 250;

std::atomic<int>& lockWaits() {
  static std::atomic<int> count{0};
  return count;
}

struct WaitsByFile {
  std::mutex mutex;
  std::map<std::string, int> begun;
};

WaitsByFile& waitsByFile() {
  static WaitsByFile waits;
  return waits;
}

std::string fileKey(const std::string& file) { return std::filesystem::path(file).lexically_normal().string(); }

std::atomic<int>& exhaustedWaits() {
  static std::atomic<int> count{0};
  return count;
}

struct OpenConnections {
  std::mutex mutex;
  std::vector<internal::SQLiteConnection*> all;
};

OpenConnections& openConnections() {
  static auto* connections = new OpenConnections;  // never destroyed: connections may close at exit
  return *connections;
}

std::atomic<int64_t>& mainThreadWaitMilliseconds() {
  static std::atomic<int64_t> total{0};
  return total;
}

// The files of the connection: its own and those attached to it.
std::vector<std::string> filesOf(const internal::SQLiteConnection& connection) {
  std::vector<std::string> files{connection.path};
  for (int i = 1; const char* schema = sqlite3_db_name(connection.db, i); ++i) {
    const char* file = sqlite3_db_filename(connection.db, schema);
    if (file && *file) files.emplace_back(file);
  }
  return files;
}

// Whether another connection that this thread opened holds a lock on one of the files: a transaction open, or
// a statement with rows still to read. This thread cannot let it go while it waits, so the wait would only
// run to its end.
bool thisThreadHoldsALockOn(const internal::SQLiteConnection& waiting, const std::vector<std::string>& files) {
  auto& connections = openConnections();
  std::lock_guard lock(connections.mutex);
  for (const auto* other : connections.all) {
    if (other == &waiting || other->owner != std::this_thread::get_id()) continue;
    bool holds = sqlite3_get_autocommit(other->db) == 0;
    for (sqlite3_stmt* stmt = sqlite3_next_stmt(other->db, nullptr); stmt && !holds; stmt = sqlite3_next_stmt(other->db, stmt))
      holds = sqlite3_stmt_busy(stmt) != 0;
    if (!holds) continue;
    for (const auto& file : filesOf(*other)) {
      if (std::find_if(files.begin(), files.end(), [&](const std::string& mine) { return fileKey(mine) == fileKey(file); }) !=
          files.end())
        return true;
    }
  }
  return false;
}

bool anyFileHeld(const std::vector<std::string>& files) {
  return std::any_of(files.begin(), files.end(), [](const std::string& file) { return HeldDatabaseFiles::isHeld(file); });
}

// A file of the home by its place in it, for the log.
std::string placeInTheHome(const std::string& file) {
  if (!platform::Sandbox::holds(file)) return std::filesystem::path(file).filename().string();
  return std::filesystem::path(file).lexically_relative(platform::Sandbox::home()).string();
}

// The files of the connection that another process holds a lock on, each set aside for the rest of the run
// and the person told once. Empty when the lock is this run's own (a commit of another thread).
std::vector<std::string> noteFilesHeldByOthers(const std::vector<std::string>& files) {
  std::vector<std::string> held;
  std::copy_if(files.begin(), files.end(), std::back_inserter(held),
               [](const std::string& file) { return internal::anotherProcessHoldsFile(file); });
  for (const auto& file : held) {
    if (!HeldDatabaseFiles::markHeld(file)) continue;
    KT_LOG(placeInTheHome(file) + " is held by another program; it is left alone until the next launch");
    if (auto& tell = NeighbourServices::shared().tellDatabaseFileHeld) tell(file);
  }
  return held;
}

// SQLite's own busy timeout, step for step (its waits grow to 100 ms), that counts the waits it begins.
// After the launch a lock of another program is waited for a quarter of a second at most, and not at all
// once another statement found one of the files held; the run's own threads are waited for as long as the
// launch waits.
int waitForLock(void* context, int tries) {
  static constexpr int kDelays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
  constexpr int kSteps = static_cast<int>(std::size(kDelays));
  const auto& connection = *static_cast<const internal::SQLiteConnection*>(context);
  if (tries == 0 && thisThreadHoldsALockOn(connection, filesOf(connection))) {
    KT_LOG(placeInTheHome(connection.path) + " is locked by a connection of the same thread; not waited for");
    return 0;
  }
  if (tries == 0) {
    ++lockWaits();
    auto& waits = waitsByFile();
    std::lock_guard lock(waits.mutex);
    for (const auto& file : filesOf(connection)) ++waits.begun[fileKey(file)];
  }
  int waited = 0;
  for (int i = 0; i < tries; ++i) waited += kDelays[std::min(i, kSteps - 1)];
  if (waited >= kLongWaitMilliseconds) {
    ++exhaustedWaits();
    return 0;
  }
  int budget = kLongWaitMilliseconds;
  if (!LaunchLockWait::onThisThread()) {
    const auto files = filesOf(connection);
    if (anyFileHeld(files)) return 0;
    if (waited >= kShortWaitMilliseconds && !noteFilesHeldByOthers(files).empty()) return 0;
    if (waited < kShortWaitMilliseconds) budget = kShortWaitMilliseconds;
  }
  const int delay = std::min(kDelays[std::min(tries, kSteps - 1)], budget - waited);
  if (platform::RunLoop::isMainThread()) mainThreadWaitMilliseconds() += delay;
  std::this_thread::sleep_for(std::chrono::milliseconds(delay));
  return 1;
}

bool bindAll(sqlite3_stmt* stmt, const SQLArguments& arguments) {
  int index = 1;
  for (const auto& argument : arguments) {
    int rc = std::visit(
        [&](const auto& v) -> int {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::monostate>) {
            return sqlite3_bind_null(stmt, index);
          } else if constexpr (std::is_same_v<T, int64_t>) {
            return sqlite3_bind_int64(stmt, index, v);
          } else if constexpr (std::is_same_v<T, double>) {
            return sqlite3_bind_double(stmt, index, v);
          } else {
            return sqlite3_bind_text(stmt, index, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
          }
        },
        argument.storage());
    if (rc != SQLITE_OK) return false;
    ++index;
  }
  return true;
}

bool isLinkItself(const std::string& path) {
  struct stat entry {};
  return ::lstat(path.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode);
}

// The first of the file's journal names that holds something other than a plain file (a pipe would stall
// SQLite's look for a journal to play back for good, a link would take the journal elsewhere), or none.
std::optional<std::string> oddJournalPlace(const std::string& path) {
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    const std::string place = path + suffix;
    struct stat entry {};
    if (::lstat(place.c_str(), &entry) == 0 && !S_ISREG(entry.st_mode)) return place;
  }
  return std::nullopt;
}

// What stands at the file's own name when it is there and is no plain file (a pipe would stall SQLite's
// open for good, a folder or a device is no database), looked at by its entry alone: a descriptor of the
// file, once closed, would drop every lock this process holds on it, those of the run's other connections
// included. None for a plain file, a missing one (made by the open) or a link (refused by the open itself).
std::optional<std::string> oddFilePlace(const std::string& path) {
  if (path == ":memory:" || path.rfind("file:", 0) == 0) return std::nullopt;
  struct stat entry {};
  if (::lstat(path.c_str(), &entry) != 0 || S_ISREG(entry.st_mode) || S_ISLNK(entry.st_mode)) return std::nullopt;
  return S_ISFIFO(entry.st_mode) ? "a named pipe" : S_ISDIR(entry.st_mode) ? "a folder" : "no plain file";
}

}  // namespace

namespace internal {

void rememberConnection(SQLiteConnection* connection) {
  auto& connections = openConnections();
  std::lock_guard lock(connections.mutex);
  connections.all.push_back(connection);
}

void forgetConnection(SQLiteConnection* connection) {
  auto& connections = openConnections();
  std::lock_guard lock(connections.mutex);
  std::erase(connections.all, connection);
}

}  // namespace internal

void Database::noteFailure(std::string message) {
  if (connection_) ++connection_->failures;
  KT_LOG("statement failed: " + message);
  lastError_ = std::move(message);
}

Database::Database(std::string path) : path_(std::move(path)) {}
Database::~Database() = default;
Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&&) noexcept = default;

bool Database::open(OpenMode mode) {
  close();
  if (path_.empty()) {
    lastError_ = "no database path";
    return false;
  }
  // Another program held the file past the wait: a connection would only wait out its lock again.
  if (!AppDatabaseHold::mayOpen(path_)) {
    lastError_ = "the file is in use by another program";
    return false;
  }
  // Refused rather than waited on: the door a database passes before its first use sets such things aside.
  if (auto odd = oddJournalPlace(path_)) {
    lastError_ = "what stands at " + *odd + " is no journal";
    KT_LOG(platform::Sandbox::placeInHome(path_) + " is not opened: " + lastError_);
    return false;
  }
  if (auto odd = oddFilePlace(path_)) {
    lastError_ = "the file is " + *odd;
    KT_LOG(platform::Sandbox::placeInHome(path_) + " is not opened: " + lastError_);
    return false;
  }
  int flags = SQLITE_OPEN_NOMUTEX;
  switch (mode) {
    case OpenMode::ReadWriteCreate: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
    case OpenMode::ReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case OpenMode::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
  }
  sqlite3* db = nullptr;
  // A link at the file's own name is never followed (nor one at an attached file's): it would have the
  // work read and written outside the home. SQLite refuses a link anywhere along the path so; links among
  // the folders above the file (a home the person keeps elsewhere) are the person's own, and the file is
  // then opened through them.
  int rc = sqlite3_open_v2(path_.c_str(), &db, flags | SQLITE_OPEN_NOFOLLOW, nullptr);
  if (rc != SQLITE_OK && db && sqlite3_extended_errcode(db) == SQLITE_CANTOPEN_SYMLINK && !isLinkItself(path_)) {
    sqlite3_close_v2(db);
    db = nullptr;
    rc = sqlite3_open_v2(path_.c_str(), &db, flags, nullptr);
  }
  if (rc != SQLITE_OK) {
    lastError_ = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (db) sqlite3_close_v2(db);
    return false;
  }
  connection_ = std::make_shared<internal::SQLiteConnection>();
  connection_->db = db;
  connection_->path = path_;
  internal::rememberConnection(connection_.get());
  sqlite3_busy_handler(db, waitForLock, connection_.get());
  lastError_.clear();
  return true;
}

int Database::lockWaitsBegun() { return lockWaits(); }

int Database::lockWaitsExhausted() { return exhaustedWaits(); }

int Database::lockWaitsBegunOn(const std::string& file) {
  auto& waits = waitsByFile();
  std::lock_guard lock(waits.mutex);
  const auto found = waits.begun.find(fileKey(file));
  return found == waits.begun.end() ? 0 : found->second;
}

int64_t Database::mainThreadLockWaitMilliseconds() { return mainThreadWaitMilliseconds(); }

bool Database::isOpen() const { return connection_ != nullptr; }

void Database::close() { connection_.reset(); }

std::unique_ptr<ResultSet> Database::executeQuery(std::string_view sql, const SQLArguments& arguments) {
  if (!connection_) {
    noteFailure("database not open");
    return nullptr;
  }
  auto statement = std::make_unique<internal::SQLiteStatement>();
  statement->stmt = connection_->takeIdleStatement(sql);
  if (!statement->stmt) {
    int rc = sqlite3_prepare_v2(connection_->db, sql.data(), static_cast<int>(sql.size()), &statement->stmt,
                                nullptr);
    if (rc != SQLITE_OK || !statement->stmt) {
      noteFailure(sqlite3_errmsg(connection_->db));
      return nullptr;
    }
  }
  if (!sqlite3_stmt_readonly(statement->stmt)) connection_->wrote = true;
  // Only a prepared statement goes back to the connection when its rows are done with.
  statement->connection = connection_;
  statement->sql = std::string(sql);
  if (!bindAll(statement->stmt, arguments) ||
      sqlite3_bind_parameter_count(statement->stmt) != static_cast<int>(arguments.size())) {
    noteFailure("wrong number of arguments for statement");
    return nullptr;
  }
  return std::make_unique<ResultSet>(std::move(statement));
}

bool Database::forEachRow(std::string_view sql, const SQLArguments& arguments, const RowHandler& handler) {
  auto rows = executeQuery(sql, arguments);
  if (!rows) return false;
  while (rows->next()) handler(*rows);
  if (!rows->succeeded()) lastError_ = rows->errorMessage();
  return rows->succeeded();
}

bool Database::forFirstRow(std::string_view sql, const SQLArguments& arguments, const RowHandler& handler) {
  auto rows = executeQuery(sql, arguments);
  if (!rows) return false;
  if (rows->next()) {
    handler(*rows);
    return true;
  }
  if (!rows->succeeded()) lastError_ = rows->errorMessage();
  return rows->succeeded();
}

bool Database::executeUpdate(std::string_view sql, const SQLArguments& arguments) {
  return forEachRow(sql, arguments, [](const ResultSet&) {});
}

bool Database::executeStatements(std::string_view sql) {
  if (!connection_) {
    noteFailure("database not open");
    return false;
  }
  std::string text(sql);
  // Schema text is written to change the file.
  connection_->wrote = true;
  char* error = nullptr;
  int rc = sqlite3_exec(connection_->db, text.c_str(), nullptr, nullptr, &error);
  std::string message = error ? error : sqlite3_errstr(rc);
  sqlite3_free(error);
  if (rc != SQLITE_OK) noteFailure(std::move(message));
  return rc == SQLITE_OK;
}

bool Database::beginTransaction() { return executeUpdate("BEGIN EXCLUSIVE TRANSACTION"); }
bool Database::commit() { return executeUpdate("COMMIT TRANSACTION"); }
bool Database::rollback() { return executeUpdate("ROLLBACK TRANSACTION"); }

std::string Database::lastErrorMessage() const { return lastError_; }

bool Database::inTransaction() const { return connection_ && sqlite3_get_autocommit(connection_->db) == 0; }

int Database::failureCount() const { return connection_ ? connection_->failures : 0; }

bool Database::hasWritten() const { return connection_ && connection_->wrote; }

int64_t Database::lastInsertRowId() const {
  return connection_ ? sqlite3_last_insert_rowid(connection_->db) : 0;
}

int Database::changes() const { return connection_ ? sqlite3_changes(connection_->db) : 0; }

}  // namespace kestroval
