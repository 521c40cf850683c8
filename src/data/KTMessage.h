#pragma once
// One message of a guide's organiser, as the service sends it and as "kestroval_message" keeps it. The
// post date is kept as the text received; postDate() reads it in the guide's zone.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

namespace kestroval {

class ResultSet;

struct KTMessage {
  std::optional<int64_t> id;
  std::optional<std::string> title;
  std::optional<std::string> text;
  std::optional<int64_t> has_read;
  std::optional<int64_t> guide_id;
  std::optional<int64_t> inbox_id;
  // "yyyy-MM-dd HH:mm:ss" in the guide's local time, as received.
  std::optional<std::string> post_date;
  std::optional<std::string> author_name;

  KTMessage() = default;
  // The eight keys of the wire form, taken as given.
  explicit KTMessage(const platform::Value& info);
  static platform::Value dictionaryFromResultSet(const ResultSet& rows);
  static KTMessage modelFromResultSet(const ResultSet& rows);

  // The post date read with the SQL date-time pattern in the display time zone; none when it does not parse.
  std::optional<platform::Date> postDate() const;
};

}  // namespace kestroval
