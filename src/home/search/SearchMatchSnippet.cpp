#include "home/search/SearchMatchSnippet.h"

#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "home/search/SearchRowText.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/StringFormat.h"

namespace kestroval {

namespace {

// Bytes of multi-byte characters count as letters, as the index's tokenizer keeps them in words.
bool isWordByte(unsigned char c) { return c >= 0x80 || std::isalnum(c); }

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The typed words as the index reads them: runs of letters and digits.
std::vector<std::string> typedTokens(const std::string& text) {
  std::vector<std::string> tokens;
  std::string token;
  for (char c : text) {
    if (isWordByte(static_cast<unsigned char>(c))) {
      token += lower(c);
    } else if (!token.empty()) {
      tokens.push_back(std::move(token));
      token.clear();
    }
  }
  if (!token.empty()) tokens.push_back(std::move(token));
  return tokens;
}

// The length of the longest typed word that the text starts at `at`, 0 when none.
size_t matchAt(const std::string& text, size_t at, const std::vector<std::string>& tokens) {
  size_t best = 0;
  for (const auto& token : tokens) {
    if (token.size() <= best || at + token.size() > text.size()) continue;
    bool same = true;
    for (size_t i = 0; i < token.size() && same; ++i) same = lower(text[at + i]) == token[i];
    if (same) best = token.size();
  }
  return best;
}

struct MatchedField {
  const char* key;
  const char* format;  // a localised format taking the marked text
};

// In the order a person would look for the reason: the track of a session, the category of a POI, the
// label of either.
constexpr MatchedField kMatchedFields[] = {
    {"track", "SEARCH_MATCHED_TRACK"}, {"category", "SEARCH_MATCHED_CATEGORY"}, {"label", "SEARCH_MATCHED_LABEL"}};

}  // namespace

std::string markTypedWords(const std::string& text, const std::string& searchText) {
  const auto tokens = typedTokens(searchText);
  if (tokens.empty()) return text;
  std::string marked;
  size_t i = 0;
  while (i < text.size()) {
    const bool wordStart = isWordByte(static_cast<unsigned char>(text[i])) &&
                           (i == 0 || !isWordByte(static_cast<unsigned char>(text[i - 1])));
    const size_t length = wordStart ? matchAt(text, i, tokens) : 0;
    if (length == 0) {
      marked += text[i++];
      continue;
    }
    marked += "<b>" + text.substr(i, length) + "</b>";
    i += length;
  }
  return marked;
}

std::string withEllipsisMark(std::string snippet) {
  constexpr std::string_view dots = "...";
  constexpr std::string_view mark = "\u2026";
  if (snippet.size() >= dots.size() && snippet.compare(snippet.size() - dots.size(), dots.size(), dots) == 0) {
    snippet.replace(snippet.size() - dots.size(), dots.size(), mark);
  }
  if (snippet.compare(0, dots.size(), dots) == 0) snippet.replace(0, dots.size(), mark);
  return snippet;
}

platform::Value rowShowingItsMatch(const platform::Value& row, const std::string& searchText) {
  if (!row.is_object()) return row;
  const std::string snippet = withEllipsisMark(searchRowText(row, "snippet"));
  platform::Value plain = row;
  if (row.contains("snippet") && row["snippet"].is_string()) plain["snippet"] = snippet;
  if (snippet.find("<b>") != std::string::npos) return plain;
  const std::string name = searchRowText(row, "name");
  if (markTypedWords(name, searchText) != name) return plain;
  for (const auto& field : kMatchedFields) {
    const std::string value = searchRowText(row, field.key);
    const std::string marked = markTypedWords(value, searchText);
    if (marked == value) continue;
    std::string reason = platform::stringWithLocalizedFormat(platform::localizedString(field.format), {marked});
    platform::Value shown = row;
    shown["snippet"] = snippet.empty() ? reason : reason + " \u2022 " + snippet;
    return shown;
  }
  return plain;
}

}  // namespace kestroval
