#pragma once
// One open SQLite handle on one file. Each data-layer call makes its own, runs its statements and lets it
// go; nothing of a connection is shared between threads. SQLite itself stays out of this header.
#include <cstdint>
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

  // Opens the file; a locked file makes statements wait for the lock instead of failing at once.
  bool open(OpenMode mode = OpenMode::ReadWriteCreate);
  bool isOpen() const;
  // Result sets still alive keep the handle until they are released.
  void close();
  const std::string& databasePath() const { return path_; }

  // False when the connection is not open or the statement fails; the failure is kept in lastErrorMessage.
  bool executeUpdate(std::string_view sql, const SQLArguments& arguments = {});
  // None when the connection is not open or the statement cannot be prepared.
  std::unique_ptr<ResultSet> executeQuery(std::string_view sql, const SQLArguments& arguments = {});
  // Several statements without arguments, for fixed schema text written in the code.
  bool executeStatements(std::string_view sql);

  bool beginTransaction();
  bool commit();
  bool rollback();

  std::string lastErrorMessage() const;
  int64_t lastInsertRowId() const;
  int changes() const;

 private:
  std::string path_;
  std::shared_ptr<internal::SQLiteConnection> connection_;
  std::string lastError_;
};

}  // namespace kestroval
