#pragma once
// One step of a database's schema history. A step runs its own statements on the runner's connection; a
// statement that fails (a column that is already there) does not stop the step. A step whose work did not
// get done (rows it had to copy are not in their new table) says so with markFailed(): the runner then
// undoes the whole step and leaves the version where it was, so that the step runs again next time.
#include <memory>
#include <string>

namespace kestroval {

class Database;

class SchemaMigration {
 public:
  virtual ~SchemaMigration() = default;

  // Stores the connection, then runs up().
  void upWithDatabase(Database& db);
  virtual void up();
  virtual void down();
  // The class name written into log lines.
  virtual std::string name() const { return "SchemaMigration"; }
  // Whether the last up() gave up on its work.
  bool failed() const { return failed_; }

 protected:
  void markFailed() { failed_ = true; }

  Database* db = nullptr;

 private:
  bool failed_ = false;
};

// A step that changes nothing but still counts as applied.
class EmptyMigration : public SchemaMigration {
 public:
  static std::unique_ptr<SchemaMigration> migration() { return std::make_unique<EmptyMigration>(); }
  void up() override {}
  std::string name() const override { return "EmptyMigration"; }
};

}  // namespace kestroval
