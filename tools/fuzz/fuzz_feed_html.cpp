// A feed item's description reduced to the allow-list before the item page shows it. Whatever comes in,
// every tag that goes out is one of the allowed tags with allowed attributes only, and every address it
// keeps is http, https or mailto.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>
#include <string>

#include "feeds/rss/RssHTMLFlattener.h"

namespace {

std::string fuzzFeedCompact(const std::string& text) {
  std::string out;
  for (unsigned char c : text)
    if (c > 0x20) out += static_cast<char>(std::tolower(c));
  return out;
}

bool fuzzFeedTagIsAllowed(const std::string& tag) {
  static const std::set<std::string> tags = {"a",  "b",  "blockquote", "br", "code", "em", "h1", "h2", "h3",  "h4", "h5",
                                             "h6", "hr", "i",          "img", "li",  "ol", "p",  "pre", "strong", "u", "ul"};
  static const std::set<std::string> attributes = {"href", "src", "alt", "title", "width", "height"};
  size_t i = tag[0] == '/' ? 1 : 0;
  size_t end = tag.find(' ', i);
  if (!tags.contains(tag.substr(i, end == std::string::npos ? std::string::npos : end - i))) return false;
  while (end != std::string::npos) {
    const size_t equals = tag.find("=\"", end);
    if (equals == std::string::npos) return false;
    const std::string name = tag.substr(end + 1, equals - end - 1);
    const size_t close = tag.find('"', equals + 2);
    if (close == std::string::npos || !attributes.contains(name)) return false;
    const std::string value = fuzzFeedCompact(tag.substr(equals + 2, close - equals - 2));
    if ((name == "href" || name == "src") && value.rfind("http:", 0) != 0 && value.rfind("https:", 0) != 0 &&
        !(name == "href" && value.rfind("mailto:", 0) == 0))
      return false;
    end = close + 1 < tag.size() && tag[close + 1] == ' ' ? close + 1 : std::string::npos;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string out = kestroval::flattenFeedHTML(std::string(reinterpret_cast<const char*>(data), size));
  for (size_t open = out.find('<'); open != std::string::npos; open = out.find('<', open + 1)) {
    const size_t close = out.find('>', open);
    if (close == std::string::npos || !fuzzFeedTagIsAllowed(out.substr(open + 1, close - open - 1))) __builtin_trap();
  }
  return 0;
}
