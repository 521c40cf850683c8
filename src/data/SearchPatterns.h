#pragma once
// Patterns built from text the user typed. They are always bound as values, never written into SQL.
#include <string>
#include <string_view>

namespace kestroval {

// The full-text pattern: every typed word as a quoted prefix phrase ("robot*"), matched together; the
// empty text when no word holds a letter or digit.
std::string fullTextPattern(std::string_view text);
// A LIKE pattern "%text%" that matches the text literally: "%", "_" and "\" are escaped with "\"
// (the statement says ESCAPE '\').
std::string containsPattern(std::string_view text);
// True for the error SQLite gives a full-text pattern it cannot read (typed text such as a lone quote):
// such a search matches nothing, where any other error is a failed search.
bool isUnreadableFullTextPattern(std::string_view errorMessage);

}  // namespace kestroval
