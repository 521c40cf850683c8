#pragma once
// One open SQLite handle on one file. Each data-layer call makes its own, runs its statements and lets it
// go; nothing of a connection is shared between threads. SQLite itself stays out of this header.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "data/SQLArgument.h"

namespace kestroval {

class ResultSet;
namespace internal {
struct SQLiteConnection;
}

class Database {
 public:
  enum class OpenMode {
    ReadWriteCreate,  // the file is created when missing
    ReadWrite,        // a missing file fails the open
    ReadOnly,
  };

  explicit Database(std::string path);
  ~Database();
  Database(Database&&) noexcept;
  Database& operator=(Database&&) noexcept;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  using RowHandler = std::function<void(const ResultSet&)>;

  // Opens the file. A statement that meets another program's lock waits a quarter of a second at most
  // (the launch's gate for app.db waits longer, LaunchLockWait); a lock held longer puts the file in
  // HeldDatabaseFiles, and a held file is not opened at all for the rest of the run.
  [[nodiscard]] bool open(OpenMode mode = OpenMode::ReadWriteCreate);
  bool isOpen() const;
  // How many times a connection of this process has begun to wait for another one's lock.
  static int lockWaitsBegun();
  // The same, counting only the waits of connections that hold this file (their own or attached): the
  // run's own threads waiting for each other on another file are not among them.
  static int lockWaitsBegunOn(const std::string& file);
  // How many waits for a lock went on to SQLite's full ten seconds: only a lock that is never let go (one the
  // waiting thread holds itself) lasts so long.
  static int lockWaitsExhausted();
  // How long statements on the main thread have waited for locks, in all, in milliseconds.
  static int64_t mainThreadLockWaitMilliseconds();
  // Result sets still alive keep the handle until they are released.
  void close();
  const std::string& databasePath() const { return path_; }

  // False when the connection is not open or the statement fails; the failure is logged and kept in
  // lastErrorMessage.
  [[nodiscard]] bool executeUpdate(std::string_view sql, const SQLArguments& arguments = {});
  // None when the connection is not open or the statement cannot be prepared. Whoever steps the rows
  // checks succeeded() after the last one: a failing step also ends the rows.
  [[nodiscard]] std::unique_ptr<ResultSet> executeQuery(std::string_view sql, const SQLArguments& arguments = {});
  // Hands every row to the handler. False when the statement could not be run or stepping failed before
  // the end of the rows: the rows handed over are then not the whole result.
  [[nodiscard]] bool forEachRow(std::string_view sql, const SQLArguments& arguments, const RowHandler& handler);
  // The first row only (none is fine); false as above.
  [[nodiscard]] bool forFirstRow(std::string_view sql, const SQLArguments& arguments, const RowHandler& handler);
  // Several statements without arguments, for fixed schema text written in the code.
  [[nodiscard]] bool executeStatements(std::string_view sql);

  [[nodiscard]] bool beginTransaction();
  [[nodiscard]] bool commit();
  [[nodiscard]] bool rollback();

  // True while a transaction is open on the connection (SQLite may end one by itself after an error).
  bool inTransaction() const;
  // How many statements on this connection have failed since it was opened.
  int failureCount() const;
  // Whether a statement that can change the file (rows or schema, also of an attached file) has run on
  // this connection since it was opened, whether or not it changed anything.
  bool hasWritten() const;

  std::string lastErrorMessage() const;
  int64_t lastInsertRowId() const;
  int changes() const;

 private:
  void noteFailure(std::string message);

  std::string path_;
  std::shared_ptr<internal::SQLiteConnection> connection_;
  std::string lastError_;
};

}  // namespace kestroval
