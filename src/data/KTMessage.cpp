#include "data/KTMessage.h"

#include <nlohmann/json.hpp>

#include "data/DisplayTimeZone.h"
#include "data/ResultSet.h"
#include "data/internal/OptionalValues.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"

namespace kestroval {

using internal::optionalInteger;
using internal::optionalText;

KTMessage::KTMessage(const platform::Value& info)
    : id(optionalInteger(info, "id")),
      title(optionalText(info, "title")),
      text(optionalText(info, "text")),
      has_read(optionalInteger(info, "has_read")),
      guide_id(optionalInteger(info, "guide_id")),
      inbox_id(optionalInteger(info, "inbox_id")),
      post_date(optionalText(info, "post_date")),
      author_name(optionalText(info, "author_name")) {}

platform::Value KTMessage::dictionaryFromResultSet(const ResultSet& rows) {
  platform::Value info = platform::Value::object();
  for (const char* column : {"id", "has_read", "guide_id", "inbox_id"}) {
    if (!rows.columnIsNull(column)) info[column] = rows.longLongIntForColumn(column);
  }
  for (const char* column : {"title", "text", "author_name", "post_date"}) {
    if (auto v = rows.stringForColumn(column)) info[column] = *v;
  }
  return info;
}

KTMessage KTMessage::modelFromResultSet(const ResultSet& rows) { return KTMessage(dictionaryFromResultSet(rows)); }

std::optional<platform::Date> KTMessage::postDate() const {
  if (!post_date) return std::nullopt;
  platform::DateFormatter formatter;
  formatter.setLocale(platform::Locale("en_US"));
  formatter.setDateFormat("yyyy-MM-dd HH:mm:ss");
  formatter.setTimeZone(DisplayTimeZone::current());
  return formatter.dateFromString(*post_date);
}

}  // namespace kestroval
