#include "data/KTMyScheduleItem.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "data/Database.h"
#include "data/ResultSet.h"
#include "data/SQLManager.h"
#include "data/internal/OptionalValues.h"
#include "platform/foundation/StringFormat.h"

namespace kestroval {

namespace {

using internal::numberArgument;
using internal::optionalInteger;

platform::Value numberOrNull(const std::optional<int64_t>& v) { return v ? platform::Value(*v) : platform::Value(); }

// An id kept in a user info as a number or as its decimal text.
std::optional<int64_t> userInfoId(const platform::Value& info, const char* key) {
  if (!info.is_object()) return std::nullopt;
  auto it = info.find(key);
  if (it == info.end()) return std::nullopt;
  if (it->is_number_unsigned()) {
    const uint64_t v = it->get<uint64_t>();
    if (v > uint64_t(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return static_cast<int64_t>(v);
  }
  if (it->is_number_integer()) return it->get<int64_t>();
  if (it->is_number_float()) {
    const double v = it->get<double>();
    // Only a whole number that an integer holds: anything else (1e300, not a number) is no id, and is
    // never cast, since a cast out of range has no defined result.
    constexpr double kIntegerBound = 9223372036854775808.0;  // 2^63
    if (!(v >= -kIntegerBound && v < kIntegerBound) || v != std::trunc(v)) return std::nullopt;
    return static_cast<int64_t>(v);
  }
  if (it->is_string()) {
    const std::string& text = it->get_ref<const std::string&>();
    if (text.empty() || text.size() > 18) return std::nullopt;
    int64_t value = 0;
    size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size()) return std::nullopt;
    for (; i < text.size(); ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      value = value * 10 + (text[i] - '0');
    }
    return text[0] == '-' ? -value : value;
  }
  return std::nullopt;
}

}  // namespace

bool KTMyScheduleItem::isReminderUserInfoFor(const platform::Value& userInfo, int64_t guideId, int64_t eventId) {
  return userInfoId(userInfo, kReminderEventIdKey) == eventId && userInfoId(userInfo, kReminderGuideIdKey) == guideId;
}

std::optional<int64_t> KTMyScheduleItem::reminderGuideId(const platform::Value& userInfo) {
  return userInfoId(userInfo, kReminderGuideIdKey);
}

std::optional<int64_t> KTMyScheduleItem::reminderEventId(const platform::Value& userInfo) {
  return userInfoId(userInfo, kReminderEventIdKey);
}

std::shared_ptr<KTMyScheduleItem> KTMyScheduleItem::initWithInfo() { return initWithInfo(platform::Value()); }

std::shared_ptr<KTMyScheduleItem> KTMyScheduleItem::initWithInfo(const platform::Value& info) {
  std::shared_ptr<KTMyScheduleItem> item(new KTMyScheduleItem(info));
  item->eventID = optionalInteger(info, "event_id");
  item->guideID = optionalInteger(info, "guide_id");
  item->hidden = platform::boolForKey(info, "hidden");
  item->prior = static_cast<int32_t>(platform::integerForKey(info, "prior"));
  if (platform::hasNonNull(info, "product_identifier"))
    item->productIdentifier = platform::stringForKey(info, "product_identifier");
  item->status = static_cast<int32_t>(platform::integerForKey(info, "status"));
  return item;
}

platform::Value KTMyScheduleItem::dictionaryFromResultSet(const ResultSet& rows) {
  platform::Value info = platform::Value::object();
  info["event_id"] = rows.longLongIntForColumn("msi_id");
  if (auto pid = rows.stringForColumn("msi_product_identifier")) info["product_identifier"] = *pid;
  info["guide_id"] = rows.longLongIntForColumn("msi_guide_id");
  info["edited"] = rows.longLongIntForColumn("msi_edited");
  info["received"] = rows.longLongIntForColumn("msi_received");
  info["hidden"] = rows.boolForColumn("msi_hidden");
  info["prior"] = rows.intForColumn("msi_prior");
  info["status"] = rows.intForColumn("msi_status");
  return info;
}

std::shared_ptr<KTMyScheduleItem> KTMyScheduleItem::modelFromResultSet(const ResultSet& rows) {
  return initWithInfo(dictionaryFromResultSet(rows));
}

SQLArgument KTMyScheduleItem::keyFieldValue() const { return numberArgument(eventID); }

SQLArguments KTMyScheduleItem::rowConditionArguments() const { return {keyFieldValue(), numberArgument(guideID)}; }

platform::Value KTMyScheduleItem::objectToDictionary() const {
  return {{"event_id", numberOrNull(eventID)},
          {"guide_id", numberOrNull(guideID)},
          {"edited", edited},
          {"received", received},
          {"hidden", hidden},
          {"prior", prior},
          {"product_identifier", productIdentifier ? platform::Value(*productIdentifier) : platform::Value()},
          {"status", status}};
}

bool KTMyScheduleItem::saveOnDatabase(Database& db) { return saveRow(db, true); }

bool KTMyScheduleItem::saveOnDatabaseWithoutStatus(Database& db) { return saveRow(db, false); }

// The row of the event within the item's guide is updated, or made when there is none; another guide's
// row of the same event id is never touched.
bool KTMyScheduleItem::saveRow(Database& db, bool withStatus) {
  SQLArguments values = {productIdentifier, edited, received, hidden, prior};
  if (withStatus) values.emplace_back(status);
  SQLArguments update = values;
  for (auto& key : rowConditionArguments()) update.push_back(std::move(key));
  const std::string statusColumn = withStatus ? ", status" : "";
  if (!db.executeUpdate("UPDATE kestroval_tolvane_schedule_item SET product_identifier = ?, edited = ?, received = ?, "
                        "hidden = ?, prior = ?" + std::string(withStatus ? ", status = ?" : "") + " WHERE " + rowCondition(),
                        update))
    return false;
  if (db.changes() > 0) return true;
  SQLArguments insert = rowConditionArguments();
  for (auto& value : values) insert.push_back(std::move(value));
  return db.executeUpdate("INSERT INTO kestroval_tolvane_schedule_item (id, guide_id, product_identifier, edited, received, "
                          "hidden, prior" + statusColumn + ") VALUES (?, ?, ?, ?, ?, ?, ?" + (withStatus ? ", ?)" : ")"),
                          insert);
}

bool KTMyScheduleItem::save() {
  return SQLManager::sharedSQLManager().saveMyScheduleItems({std::static_pointer_cast<KTMyScheduleItem>(shared_from_this())});
}

std::string KTMyScheduleItem::description() const {
  return platform::stringWithFormat("ID: %s, Hidden: %s, Reminder: %d",
                                    eventID ? std::to_string(*eventID).c_str() : "(null)", hidden ? "YES" : "NO", prior);
}

void KTMyScheduleItem::deleteScheduleItem() {
  hidden = true;
  saveFromClient();
}

}  // namespace kestroval
