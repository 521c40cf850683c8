#pragma once
// The text of an HTML page as a person reads it, with its title, links, headings and pictures (no script,
// no styles).
#include <optional>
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

// A picture of the page (an <img>): its address as written, its alternative text, the size its tag gives
// (in points; none where the tag gives none, or gives one that is not a plain number) and where it stands
// in `text` (UTF-16 units): before the character at that place. The text keeps the line breaks around it.
struct ParsedPicture {
  std::string source;
  std::string alt;
  std::optional<double> width;
  std::optional<double> height;
  size_t location = 0;
};

struct ParsedPage {
  std::string title;
  std::string text;
  std::vector<std::pair<std::string, std::string>> links;  // href as written, link text
  std::vector<ParsedLinkSpan> linkSpans;                   // one for each of `links`, in their order
  std::vector<ParsedHeading> headings;
  std::vector<ParsedPicture> pictures;  // in the page's order
};

ParsedPage parseHTML(const std::string& html);

}  // namespace platform
