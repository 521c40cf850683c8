#pragma once
// Whether a person's display name contains the typed text, ignoring case and accents: "ozil" finds
// "Özil" (a letter of its own, like "Ø", stays itself).
#include <string>
#include <string_view>

namespace kestroval {

// The text without case and without combining marks, for comparing names as a person types them.
std::u16string foldedForNameSearch(std::string_view text);
bool nameContainsIgnoringCaseAndAccents(std::string_view name, std::string_view text);

}  // namespace kestroval
