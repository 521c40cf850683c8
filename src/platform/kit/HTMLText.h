#pragma once
// The text of an HTML page as a person reads it, with its title and links (no script, no styles).
#include <string>
#include <utility>
#include <vector>

namespace platform {

// A heading of the page's text: its characters (UTF-16 units of `text`) and its level, 1 for h1 to 6.
struct ParsedHeading {
  size_t location = 0;
  size_t length = 0;
  int level = 1;
};

// Where a link's text stands in the page's text (UTF-16 units of `text`); empty for a link without text.
struct ParsedLinkSpan {
  size_t location = 0;
  size_t length = 0;
};

struct ParsedPage {
  std::string title;
  std::string text;
  std::vector<std::pair<std::string, std::string>> links;  // href as written, link text
  std::vector<ParsedLinkSpan> linkSpans;                   // one for each of `links`, in their order
  std::vector<ParsedHeading> headings;
};

ParsedPage parseHTML(const std::string& html);

}  // namespace platform
