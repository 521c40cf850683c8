#pragma once
// The user's my-schedule entry for one event (keyed by the event's id), with its registration status and
// reminder lead time. The reminder itself is scheduled by the schedule screens.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "data/KTSyncObject.h"

namespace kestroval {

class ResultSet;

class KTMyScheduleItem : public KTSyncObject {
 public:
  static constexpr const char* kIdentifier = "kestroval_tolvane_schedule_item";
  // Registration statuses; 0 when unset.
  static constexpr int32_t kStatusAttending = 1;
  static constexpr int32_t kStatusWaitlisted = 2;
  static constexpr int32_t kStatusFull = 4;
  static constexpr int32_t kStatusRegistering = -1;
  static constexpr int32_t kStatusUnregistering = -2;

  // Reads "event_id", "guide_id", "hidden", "prior", "product_identifier", "status", "edited", "received".
  static std::shared_ptr<KTMyScheduleItem> initWithInfo(const platform::Value& info);
  static std::shared_ptr<KTMyScheduleItem> initWithInfo();
  // The "msi_" columns of a my-schedule query.
  static platform::Value dictionaryFromResultSet(const ResultSet& rows);
  static std::shared_ptr<KTMyScheduleItem> modelFromResultSet(const ResultSet& rows);

  std::optional<int64_t> eventID;
  std::optional<int64_t> guideID;
  bool hidden = false;
  // Reminder lead time in milliseconds before the event's start; 0 or less for none.
  int32_t prior = 0;
  std::optional<std::string> productIdentifier;
  int32_t status = 0;

  void setProductIdentifier(std::optional<std::string> pid) { productIdentifier = std::move(pid); }
  std::string identifier() const override { return kIdentifier; }
  SQLArgument keyFieldValue() const override;
  bool save() override;
  bool saveOnDatabase(Database& db) override;
  // The legacy reminder copy runs before the status column exists, so it writes every other column.
  bool saveOnDatabaseWithoutStatus(Database& db);
  // The sync payload: exactly the eight keys of the service.
  platform::Value objectToDictionary() const override;
  std::string description() const;
  // Hides the item and saves it from the client.
  void deleteScheduleItem();

 protected:
  using KTSyncObject::KTSyncObject;

 private:
  bool saveRow(Database& db, bool withStatus);
};

}  // namespace kestroval
