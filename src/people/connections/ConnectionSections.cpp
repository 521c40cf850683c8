#include "people/connections/ConnectionSections.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace kestroval {

namespace {

int32_t breakKind(UChar32 c) { return u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK); }

// The length of the first character when it is one letter that nothing after it can join, as in almost
// every name (Åberg, Петров, 李): a plain letter followed by anything but a mark or a joiner. Zero when
// the break iterator must decide (marks, Hangul jamo, flags, controls, broken UTF-8).
int32_t lengthOfALoneFirstLetter(const std::string& text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t end = 0;
  UChar32 first = 0;
  U8_NEXT(bytes, end, length, first);
  if (first < 0 || breakKind(first) != U_GCB_OTHER) return 0;
  if (end == length) return end;
  int32_t next = end;
  UChar32 second = 0;
  U8_NEXT(bytes, next, length, second);
  if (second < 0) return 0;
  const int32_t kind = breakKind(second);
  return kind == U_GCB_EXTEND || kind == U_GCB_ZWJ || kind == U_GCB_SPACING_MARK ? 0 : end;
}

}  // namespace

std::string ConnectionSections::keyForConnection(const KTUserConnection& connection) {
  const std::string& last = connection.lastName;
  if (last.empty()) return "#";
  // An ASCII character followed by another (or by nothing) is a whole character on its own; only a
  // carriage return joins the line feed after it.
  auto ascii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
  if (ascii(last[0]) && last[0] != '\r' && (last.size() == 1 || ascii(last[1]))) return last.substr(0, 1);
  if (const int32_t alone = lengthOfALoneFirstLetter(last)) return last.substr(0, static_cast<size_t>(alone));
  const icu::UnicodeString name = icu::UnicodeString::fromUTF8(last);
  if (name.isEmpty()) return "#";
  UErrorCode status = U_ZERO_ERROR;
  // One character iterator a thread, made once: making one costs more than the whole rest of a key.
  thread_local std::unique_ptr<icu::BreakIterator> characters(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  int32_t end = 1;
  if (characters) {
    characters->setText(name);
    characters->first();
    const int32_t next = characters->next();
    if (next != icu::BreakIterator::DONE) end = next;
  }
  std::string key;
  name.tempSubString(0, end).toUTF8String(key);
  return key;
}

void ConnectionSections::add(std::shared_ptr<KTUserConnection> connection) {
  const std::string key = keyForConnection(*connection);
  // The people come sorted by name, so a person's section is most often the last one added.
  auto found = !sections.empty() && sections.back().first == key
                   ? std::prev(sections.end())
                   : std::find_if(sections.begin(), sections.end(), [&](const Section& s) { return s.first == key; });
  if (found == sections.end()) {
    sections.push_back({key, {}});
    found = std::prev(sections.end());
  }
  found->second.push_back(std::move(connection));
}

int ConnectionSections::sectionForKey(const std::string& letter) const {
  for (size_t i = 0; i < sections.size(); ++i) {
    if (sections[i].first >= letter) return static_cast<int>(i);
  }
  return static_cast<int>(sections.size());
}

bool ConnectionSections::remove(const std::string& userID) {
  for (auto section = sections.begin(); section != sections.end(); ++section) {
    auto& rows = section->second;
    auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& c) { return c->userID == userID; });
    if (row == rows.end()) continue;
    rows.erase(row);
    if (rows.empty()) sections.erase(section);
    return true;
  }
  return false;
}

size_t ConnectionSections::rowCount() const {
  size_t count = 0;
  for (const auto& section : sections) count += section.second.size();
  return count;
}

}  // namespace kestroval
