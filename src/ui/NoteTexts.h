#pragma once
// The texts shown and sent for a note: its list row's title, subtitle and date, and the subject and body
// block of a shared note, made with the shared formatters.
#include <string>

#include "data/KTNote.h"

namespace kestroval {

// The linked object's name for event and POI notes; else the content when it is not blank; else the
// localised "NEW_NOTE".
std::string tableCellTitleString(const KTNote& note);
// The date alone for free notes and blank contents; else the date, a blank and the content.
std::string tableCellSubtitleString(const KTNote& note);
// The save time (whole seconds) in the display zone, as the shared text gives it: the time when it is
// today there, else the short date.
std::string lastUpdatedDateString(const KTNote& note);
// The localised "NOTES_EMAIL_SUBJECT" filled with the linked object's name, or the current guide's name
// for free notes.
std::string emailSubjectString(const KTNote& note);
// One block of a shared text, ending with two line ends so that blocks join without a separator.
std::string emailBodyString(const KTNote& note);

}  // namespace kestroval
