#pragma once
// Why a full-text hit matched, when its snippet cannot say: the index cuts snippets from a hit's body
// text only, so a session found by its track (or a POI by its category or label) comes back with a
// snippet that holds no marked word. Such a row gets a snippet that names the field that matched, with
// the typed words marked in it, ahead of the body text. A row whose snippet or name already shows the
// typed words is left as it is.
#include <string>

#include "platform/foundation/Value.h"

namespace kestroval {

// The snippet's cut ends ("..." where the index cut the body text between two words) are shown as the
// one ellipsis character.
platform::Value rowShowingItsMatch(const platform::Value& row, const std::string& searchText);
std::string withEllipsisMark(std::string snippet);

// The text with every word that starts with one of the typed words marked "<b>…</b>" over the typed
// part, as the index marks its own snippets; the text unchanged when nothing matches.
std::string markTypedWords(const std::string& text, const std::string& searchText);

}  // namespace kestroval
