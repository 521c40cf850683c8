#include "data/SearchPatterns.h"

#include <cctype>

namespace kestroval {

namespace {

bool holdsTokenCharacter(std::string_view word) {
  for (unsigned char c : word) {
    if (c >= 0x80 || std::isalnum(c)) return true;
  }
  return false;
}

}  // namespace

std::string fullTextPattern(std::string_view text) {
  // Each typed word becomes a quoted prefix phrase, so that quotes, "*", "-", NEAR, AND, OR and brackets
  // are searched as text instead of being read as query syntax. Words that hold no letter or digit would
  // make an empty phrase and are left out. The tokenizer splits a quoted word as it split the stored text
  // ("O'Brien" is the phrase "o brien"), so a word matches as it is stored.
  std::string pattern;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = start;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    std::string word(text.substr(start, end - start));
    for (char& c : word) {
      if (c == '"' || c == '*') c = ' ';
    }
    while (!word.empty() && word.back() == ' ') word.pop_back();
    if (holdsTokenCharacter(word)) {
      if (!pattern.empty()) pattern += ' ';
      pattern += '"' + word + "*\"";
    }
    start = end + 1;
  }
  return pattern;
}

std::string containsPattern(std::string_view text) {
  std::string pattern = "%";
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    pattern += c;
  }
  pattern += '%';
  return pattern;
}

bool isUnreadableFullTextPattern(std::string_view errorMessage) {
  return errorMessage.substr(0, 26) == "malformed MATCH expression";
}

}  // namespace kestroval
