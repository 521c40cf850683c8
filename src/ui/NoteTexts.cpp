#include "ui/NoteTexts.h"

#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/Text.h"
#include "ui/KTDateUtils.h"

namespace kestroval {

namespace {

bool isAboutObject(const KTNote& note) {
  return note.objectType == KTNote::kObjectTypeEvent || note.objectType == KTNote::kObjectTypePOI;
}

bool hasText(const KTNote& note) { return !platform::trimmingWhitespaceAndNewlines(note.content.value_or("")).empty(); }

// Milliseconds are dropped, not rounded.
platform::Date savedAt(const KTNote& note) {
  return platform::Date::dateWithTimeIntervalSince1970(static_cast<double>(note.lastUpdated / 1000));
}

}  // namespace

std::string tableCellTitleString(const KTNote& note) {
  if (isAboutObject(note)) return note.linkedObjectName().value_or("");
  if (hasText(note)) return *note.content;
  return platform::localizedString("NEW_NOTE");
}

std::string tableCellSubtitleString(const KTNote& note) {
  if (note.objectType == KTNote::kObjectTypeFree || !hasText(note)) return lastUpdatedDateString(note);
  return lastUpdatedDateString(note) + " " + *note.content;
}

std::string lastUpdatedDateString(const KTNote& note) {
  const platform::Date date = savedAt(note);
  // In the display zone, as "today" is judged and as the shared note's text gives the same time: a
  // device set to another zone would otherwise list a note at a time its own mail contradicts.
  const platform::DateFormatter& formatter = KTDateUtils::isSameDayAndDate2(date, platform::Date::now())
                                                 ? KTDateUtils::date_time_ampm_formatter()
                                                 : KTDateUtils::date_time_short_formatter();
  return formatter.stringFromDate(date);
}

std::string emailSubjectString(const KTNote& note) {
  std::vector<std::string> name;
  if (isAboutObject(note)) {
    if (auto linked = note.linkedObjectName()) name.push_back(*linked);
  } else if (auto guide = GuideDataManager::sharedGuideDataManager().currentGuide()) {
    name.push_back(guide->name.value_or(""));
  }
  return platform::stringWithObjectFormat(platform::localizedString("NOTES_EMAIL_SUBJECT"), name);
}

std::string emailBodyString(const KTNote& note) {
  const std::string date = KTDateUtils::date_time_timemultiday_formatter().stringFromDate(savedAt(note));
  const std::string content = note.content.value_or("");
  if (isAboutObject(note)) {
    if (auto name = note.linkedObjectName(); name && !name->empty()) {
      return "----- " + *name + ", " + date + " -----\n" + content + "\n\n";
    }
  }
  return "------ " + date + " ------\n" + content + "\n\n";
}

}  // namespace kestroval
