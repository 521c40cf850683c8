#pragma once
// Readers for the date texts that arrive from the service and from feeds.
#include <optional>
#include <string_view>

#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"

namespace platform {

// ISO 8601 date-time "yyyy-MM-dd'T'HH:mm:ss", optionally with a fraction of a second (".5", ".123456"),
// then optionally "Z", "+hh:mm", "+hhmm" or "+hh" (or "-"). Without an offset the text is read as local
// time of `zoneWithoutOffset`. Surrounding white space is ignored; anything else gives none.
std::optional<Date> dateFromISO8601(std::string_view text, const TimeZone& zoneWithoutOffset);

// Only "yyyy-MM-dd'T'HH:mm:ss", read as local time of `zone`, after one trailing "Z" is dropped and then
// surrounding white space: no fraction of a second and no offset (such a text gives none). The form of
// the catalog's and the guide summaries' dates.
std::optional<Date> dateFromPlainISO8601(std::string_view text, const TimeZone& zone);

// RFC 822 / RFC 2822 date-time as feeds write it: "Tue, 10 Jun 2003 04:00:00 GMT", the weekday optional,
// a one or two digit day, English month abbreviations (any case), a two or four digit year, seconds
// optional, and a zone: "+hhmm"/"-hhmm", UT, GMT, Z, EST, EDT, CST, CDT, MST, MDT, PST or PDT.
// Surrounding white space is ignored; anything else gives none.
std::optional<Date> dateFromRFC822(std::string_view text);

}  // namespace platform
