/*
 * Builds the attending sentence as plain text plus the ranges of it that are drawn bold. The text
 * comes first, from a localized format chosen by how many names there are, and the ranges are then
 * found by searching the finished text, so they hold whatever word order a translation uses.
 * Changing the text afterwards would leave the ranges pointing at the wrong characters.
 */
#include "people/attendees/AttendingSentence.h"

#include <algorithm>

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/StringFormat.h"

namespace kestroval {

namespace {

std::string filled(const char* key, const std::vector<std::string>& arguments) {
  return platform::stringWithObjectFormat(platform::localizedString(key), arguments);
}

// Each search runs on the rest of the text, so its location is relative and from is added back. An
// empty piece is refused, since a match of length zero would not move from forward.
void boldEvery(AttendingSentence& sentence, const std::string& piece) {
  if (piece.empty()) return;
  size_t from = 0;
  for (;;) {
    auto found = platform::rangeOfString(platform::substringFromIndex(sentence.text, from), piece);
    if (!found.found()) return;
    sentence.bold.push_back({from + found.location, found.length});
    from += found.location + found.length;
  }
}

void boldFirst(AttendingSentence& sentence, const std::string& piece, bool ignoringCase) {
  auto found = ignoringCase ? platform::rangeOfStringIgnoringCase(sentence.text, piece) : platform::rangeOfString(sentence.text, piece);
  if (found.found()) sentence.bold.push_back(found);
}

}  // namespace

AttendingSentence AttendingSentence::forNames(const std::vector<std::string>& firstNames, bool tablet) {
  AttendingSentence sentence;
  const int count = static_cast<int>(firstNames.size());
  if (count == 0) return sentence;
  const int max = maximumPlaces(tablet);
  std::vector<std::string> shown = firstNames;
  std::string more;
  // The last place goes to the "more" text: 6 names on a phone (4 places) show 3 names and "3"
  // more, 6 - 4 + 1.
  if (count > max) {
    shown.resize(max - 1);
    more = std::to_string(count - max + 1);
  }
  static const char* const kByCount[] = {"", "ATTENDEES_DESC_ONE", "ATTENDEES_DESC_TWO", "ATTENDEES_DESC_THREE",
                                         "ATTENDEES_DESC_FOUR", "ATTENDEES_DESC_FIVE", "ATTENDEES_DESC_SIX"};
  std::vector<std::string> arguments = shown;
  if (!more.empty()) {
    arguments.push_back(more);
    sentence.text = filled(tablet ? "ATTENDEES_DESC_SIX_MORE" : "ATTENDEES_DESC_FOUR_MORE", arguments);
  } else {
    // Without a "more" text count is between 1 and max, at most 6, so the index stays inside
    // kByCount.
    sentence.text = filled(kByCount[count], arguments);
  }
  // A name shown twice is marked once, at each of its places.
  std::vector<std::string> marked;
  for (const auto& name : shown) {
    if (std::find(marked.begin(), marked.end(), name) != marked.end()) continue;
    marked.push_back(name);
    boldEvery(sentence, name);
  }
  // Case is ignored here, so the piece is still found where the sentence writes it with other
  // capitals.
  if (!more.empty()) boldFirst(sentence, filled("MORE_ATTENDEES", {more}), true);
  boldFirst(sentence, filled("NUMBER_CONNECTIONS", {std::to_string(count)}), false);
  return sentence;
}

AttendingSentence AttendingSentence::overflow(int count) {
  AttendingSentence sentence;
  sentence.text = filled("ATTENDEES_OVERFLOW_DESC", {std::to_string(count)});
  boldFirst(sentence, filled("NUMBER_CONNECTIONS", {std::to_string(count)}), false);
  return sentence;
}

}  // namespace kestroval
