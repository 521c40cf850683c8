#pragma once
// The schema history of the application database app.db, run at every launch, and the two copies of the
// legacy archived managers' data into the new tables.
#include <functional>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>  // members hold a Value by value

#include "data/OVTaskManager.h"
#include "data/SchemaMigrationManager.h"
#include "platform/foundation/Value.h"

namespace kestroval {

class CreateUserTablesMigration : public SchemaMigration {
 public:
  static std::unique_ptr<SchemaMigration> migration() { return std::make_unique<CreateUserTablesMigration>(); }
  void up() override;
  void down() override;
  std::string name() const override { return "CreateUserTablesMigration"; }
};

class CreateTodoScheduleTablesMigration : public SchemaMigration {
 public:
  static std::unique_ptr<SchemaMigration> migration() { return std::make_unique<CreateTodoScheduleTablesMigration>(); }
  void up() override;
  void down() override;
  std::string name() const override { return "CreateTodoScheduleTablesMigration"; }
};

// The legacy task store's archived form (read by OVTaskManager).
// Every guide still installed gets its list (titled after the guide) and each task becomes an item whose
// rank is the old task id. The copy writes on the runner's connection, inside its transaction.
class TodoDataMigration : public SchemaMigration {
 public:
  explicit TodoDataMigration(platform::Value dataManager, std::function<void()> afterCopy = {})
      : dataManager(std::move(dataManager)), afterCopy_(std::move(afterCopy)) {}
  void up() override;
  std::string name() const override { return "TodoDataMigration"; }
  OVTaskManager::TaskData dataToMigrate() const;

  platform::Value dataManager;

 private:
  std::function<void()> afterCopy_;
};

// The legacy attendance manager's archived form: {"alertData": {guide id: {event id: minutes}}}. Each
// reminder of an event still in its installed guide becomes a my-schedule item with the lead time in
// milliseconds (a negative one means none).
class MyScheduleDataMigration : public SchemaMigration {
 public:
  explicit MyScheduleDataMigration(platform::Value dataManager, std::function<void()> afterCopy = {})
      : dataManager(std::move(dataManager)), afterCopy_(std::move(afterCopy)) {}
  void up() override;
  std::string name() const override { return "MyScheduleDataMigration"; }
  platform::Value dataToMigrate() const;

  platform::Value dataManager;

 private:
  std::function<void()> afterCopy_;
};

class CreateNoteTableMigration : public SchemaMigration {
 public:
  static std::unique_ptr<SchemaMigration> migration() { return std::make_unique<CreateNoteTableMigration>(); }
  void up() override;
  void down() override;
  std::string name() const override { return "CreateNoteTableMigration"; }
};

class GoogleLoginTableMigration : public SchemaMigration {
 public:
  static std::unique_ptr<SchemaMigration> migration() { return std::make_unique<GoogleLoginTableMigration>(); }
  void up() override;
  std::string name() const override { return "GoogleLoginTableMigration"; }
};

class EventConnectionsTableMigration : public SchemaMigration {
 public:
  static std::unique_ptr<SchemaMigration> migration() { return std::make_unique<EventConnectionsTableMigration>(); }
  void up() override;
  void down() override;
  std::string name() const override { return "EventConnectionsTableMigration"; }
};

class MyScheduleItemStatusFieldTableMigration : public SchemaMigration {
 public:
  static std::unique_ptr<SchemaMigration> migration() {
    return std::make_unique<MyScheduleItemStatusFieldTableMigration>();
  }
  void up() override;
  std::string name() const override { return "MyScheduleItemStatusFieldTableMigration"; }
};

// Rows that belong to a guide are keyed with it: a my-schedule item by its event and guide, a message by
// its guide and id (both tables are rebuilt with every row copied; rows carry their guide already), and
// the connections cached as attending an event gain the guide column. The old cached connections name no
// guide and event ids repeat across guides, so they are dropped; the next attendance fetch refills them.
class GuideKeyedUserRowsMigration : public SchemaMigration {
 public:
  static std::unique_ptr<SchemaMigration> migration() { return std::make_unique<GuideKeyedUserRowsMigration>(); }
  void up() override;
  std::string name() const override { return "GuideKeyedUserRowsMigration"; }
};

// What the two data copies are given: the legacy managers' archived forms and what to run after each copy
// when a user is signed in (the matching sync manager's up-sync, which sends the copied items).
struct LegacyData {
  platform::Value taskManager;
  platform::Value attendanceManager;
  std::function<void()> afterTodoCopy;
  std::function<void()> afterMyScheduleCopy;
};

// The nine steps in their fixed order; the list's length is the current schema version.
SchemaMigrations applicationMigrations(LegacyData legacy = {});

// Makes every table of the current schema that the file lacks (a file that lost one, or an empty file
// migrated without the prepared message table), empty and in its current form; the other tables and
// their rows stay as they are. Answers the names of the tables made.
std::vector<std::string> restoreMissingApplicationTables(Database& db);

}  // namespace kestroval
