#pragma once
// The base of every record that is synchronised both ways with the service (to-do lists and their parts,
// my-schedule items). Each carries the client time of its last local change ("edited") and a local change
// counter ("received"). A client save stamps the record and every owner above it with one time and one
// counter, one above the largest counter of the chain's root table, and writes the chain root first.
// The counter is read and the rows are written inside one exclusive transaction, so two saves can never
// take the same counter (a change that shared a counter with an earlier upload would never be sent).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "data/SQLArgument.h"
#include "platform/foundation/Value.h"

namespace kestroval {

class Database;

class KTSyncObject : public std::enable_shared_from_this<KTSyncObject> {
 public:
  virtual ~KTSyncObject() = default;

  std::weak_ptr<KTSyncObject> parentObject;
  int64_t edited = 0;
  int64_t received = 0;

  // The record's table and key column ("id" for every kind).
  virtual std::string identifier() const = 0;
  static std::string keyFieldName() { return "id"; }
  virtual SQLArgument keyFieldValue() const = 0;
  // The condition that finds the record's own row and its values: the key column, and for a record kept
  // per guide (whose ids other guides reuse) its guide as well.
  virtual std::string rowCondition() const { return keyFieldName() + " = ?"; }
  virtual SQLArguments rowConditionArguments() const { return {keyFieldValue()}; }
  // Stores this one record on its own connection.
  virtual bool save() = 0;
  // Writes this record's row on a connection the caller opened, inside the caller's transaction.
  virtual bool saveOnDatabase(Database& db) = 0;
  virtual platform::Value objectToDictionary() const = 0;

  bool saveFromClient();
  bool saveFromClientWithTimestamp(int64_t timestamp);
  // The same on a connection the caller holds in a transaction (the schema migrations).
  bool saveFromClientWithTimestampOnDatabase(int64_t timestamp, Database& db);
  // edited = the time; received = maxReceivedVersionNumber() + 1.
  void setEditedAndReceivedValues(int64_t timestamp);
  // The largest "received" of the chain root's table; 0 for an empty table.
  int64_t maxReceivedVersionNumber() const;
  // None when the read failed (logged): a counter made up from a failed read would never be uploaded.
  std::optional<int64_t> maxReceivedVersionNumberOnDatabase(Database& db) const;
  // For records from the service: the stored "edited"; the stored "received" taken over (0 without a row).
  int64_t editedTimestampFromDB() const;
  void setReceivedVersion();
  // The two steps above on a connection the caller holds in a transaction, so that no local edit can land
  // between the comparison and the caller's write: true when this record is newer than the stored row
  // (it then carries the stored counter), false when it is not, none when the row could not be read.
  std::optional<bool> takeIfNewerOnDatabase(Database& db);

  // Milliseconds since 1970 on the application clock, rounded.
  static int64_t currentTimestamp();

 protected:
  KTSyncObject() = default;
  explicit KTSyncObject(const platform::Value& info);
  // The root of the chain of owners (this record when it has none).
  std::shared_ptr<const KTSyncObject> root() const;
  // Writes the owners, root first, then this record.
  bool saveChainOnDatabase(Database& db);
  void stampChain(int64_t timestamp, int64_t counter);

 private:
  // A column of the record's stored row; 0 without a row or for a failed read (logged).
  int64_t storedStamp(const char* column) const;
};

}  // namespace kestroval
