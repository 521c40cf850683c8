#pragma once
// The user's my-schedule entry for one event (keyed by the event's id and its guide's), with its
// registration status and reminder lead time. The reminder itself is scheduled by the schedule module; its user info names the
// event and its guide, and a reminder belongs to an item only when both match (event ids repeat from one
// guide to another).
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

  // Keys of a reminder's user info.
  static constexpr const char* kReminderEventIdKey = "eventId";
  static constexpr const char* kReminderGuideIdKey = "conventionId";
  static constexpr const char* kReminderStartTimeKey = "eventStartTime";
  // Whether a reminder's user info names this guide and event (ids as numbers or as texts).
  static bool isReminderUserInfoFor(const platform::Value& userInfo, int64_t guideId, int64_t eventId);
  // The guide and the event named by a reminder's user info, if it names them.
  static std::optional<int64_t> reminderGuideId(const platform::Value& userInfo);
  static std::optional<int64_t> reminderEventId(const platform::Value& userInfo);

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
  // Event ids repeat from one guide to another: the row is the event's within the item's guide.
  std::string rowCondition() const override { return "id = ? AND guide_id IS ?"; }
  SQLArguments rowConditionArguments() const override;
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
