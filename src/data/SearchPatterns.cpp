#include "data/SearchPatterns.h"

namespace kestroval {

std::string fullTextPattern(std::string_view text) { return "*" + std::string(text) + "*"; }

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
