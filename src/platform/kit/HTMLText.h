#pragma once
// The text of an HTML page as a person reads it, with its title and links (no script, no styles).
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct ParsedPage {
  std::string title;
  std::string text;
  std::vector<std::pair<std::string, std::string>> links;  // href as written, link text
};

ParsedPage parseHTML(const std::string& html);

}  // namespace platform
