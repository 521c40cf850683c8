/*
 * Walks the HTML once from left to right, copying the text between tags and deciding at each
 * opening bracket whether it starts a comment, an unfinished tag or a complete tag. A complete tag
 * is parsed into a name and attributes and is then rebuilt from those parts, replaced by a space,
 * or skipped together with its content. Complete tags are never copied as written, so only what
 * the rewrite step emits reaches the output. The position in the input is a single index that
 * moves forward on every pass.
 */
#include "feeds/rss/RssHTMLFlattener.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <vector>

#include "platform/foundation/Text.h"

namespace kestroval {

namespace {

struct FlattenerAttribute {
  std::string name;
  std::string value;
};

struct FlattenerTag {
  std::string name;  // lower case
  bool closing = false;
  std::vector<FlattenerAttribute> attributes;
};

std::string flattenerLower(std::string_view text) {
  std::string out(text);
  // The parameter is unsigned char because std::tolower is undefined for the negative values a
  // plain char can hold in non-ASCII text.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

bool flattenerIsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

const std::set<std::string>& flattenerAllowedTags() {
  static const std::set<std::string> tags = {"a",  "b",  "blockquote", "br", "code", "em", "h1", "h2",     "h3",
                                             "h4", "h5", "h6",         "hr", "i",    "img", "li", "ol",    "p",
                                             "pre", "strong", "u", "ul"};
  return tags;
}

// Elements whose content is no text to read.
bool flattenerDropsContent(const std::string& name) { return name == "script" || name == "style"; }

// The end of the tag that starts at `open` ("<"), quotes respected; npos when it never ends.
size_t flattenerTagEnd(std::string_view html, size_t open) {
  // Holds the quote character that is open, or 0 outside quotes, so with alt="a > b" the inner >
  // is passed over and the one after the attribute ends the tag.
  char quote = 0;
  for (size_t i = open + 1; i < html.size(); ++i) {
    const char c = html[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i;
    }
  }
  return std::string_view::npos;
}

// Takes the text between the angle brackets, without them. Names come out in lower case and values
// as written, with entities still encoded: a HREF=x title="b c" gives the name a, href with x and
// title with b c.
FlattenerTag flattenerParseTag(std::string_view inside) {
  FlattenerTag tag;
  size_t i = 0;
  if (i < inside.size() && inside[i] == '/') {
    tag.closing = true;
    ++i;
  }
  size_t start = i;
  while (i < inside.size() && !flattenerIsSpace(inside[i]) && inside[i] != '/' && inside[i] != '>') ++i;
  tag.name = flattenerLower(inside.substr(start, i - start));
  while (i < inside.size()) {
    while (i < inside.size() && (flattenerIsSpace(inside[i]) || inside[i] == '/')) ++i;
    start = i;
    while (i < inside.size() && !flattenerIsSpace(inside[i]) && inside[i] != '=' && inside[i] != '/') ++i;
    // No name was read, as at a stray = or at the end of the text. Stepping one character on keeps
    // the loop from standing still.
    if (i == start) {
      ++i;
      continue;
    }
    FlattenerAttribute attribute{flattenerLower(inside.substr(start, i - start)), ""};
    while (i < inside.size() && flattenerIsSpace(inside[i])) ++i;
    if (i < inside.size() && inside[i] == '=') {
      ++i;
      while (i < inside.size() && flattenerIsSpace(inside[i])) ++i;
      if (i < inside.size() && (inside[i] == '"' || inside[i] == '\'')) {
        const char quote = inside[i++];
        size_t end = inside.find(quote, i);
        // An unclosed quote takes the rest of the text as its value; i then ends up one past the
        // size, which the i < size tests accept as the end.
        if (end == std::string_view::npos) end = inside.size();
        attribute.value = std::string(inside.substr(i, end - i));
        i = end + 1;
      } else {
        // An unquoted value ends only at white space, so the slashes of an address stay in it.
        start = i;
        while (i < inside.size() && !flattenerIsSpace(inside[i])) ++i;
        attribute.value = std::string(inside.substr(start, i - start));
      }
    }
    tag.attributes.push_back(std::move(attribute));
  }
  return tag;
}

// The scheme of an address as a browser reads it (controls and blanks inside it ignored), lower case;
// none for an address without one.
std::optional<std::string> flattenerScheme(const std::string& address) {
  std::string compact;
  for (char c : address) {
    if (static_cast<unsigned char>(c) <= 0x20) continue;
    // A colon after one of these belongs to the path, query or fragment, so a/b:c has no scheme,
    // while "JAVA SCRIPT:x" yields javascript.
    if (c == '/' || c == '?' || c == '#') break;
    if (c == ':') return flattenerLower(compact);
    compact += c;
  }
  return std::nullopt;
}

bool flattenerAllowsAddress(const std::string& address, bool link) {
  auto scheme = flattenerScheme(address);
  // An address without a scheme is refused too, so relative links and pictures lose their address.
  if (!scheme) return false;
  return *scheme == "http" || *scheme == "https" || (link && *scheme == "mailto");
}

// Accepts one to five digits, 0 to 99999; an empty text, -1 and 100% all fail.
bool flattenerIsNumber(const std::string& text) {
  return !text.empty() && text.size() <= 5 &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Makes a value fit between double quotes: a quote inside it cannot end the attribute early.
std::string flattenerEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

// The tag written again with its allowed attributes only.
std::string flattenerRewrite(const FlattenerTag& tag) {
  if (tag.closing) return "</" + tag.name + ">";
  std::string out = "<" + tag.name;
  for (const auto& attribute : tag.attributes) {
    // Entities are decoded before the checks, so a scheme spelled with character references is
    // judged by the text it stands for. Escaping afterwards then encodes each ampersand once, not
    // twice.
    const std::string value = platform::unescapeHTMLEntities(attribute.value);
    bool keep = false;
    // Only a and img have attributes to keep; on other tags keep stays false, which drops styles
    // and event handlers.
    if (tag.name == "a") {
      keep = (attribute.name == "href" && flattenerAllowsAddress(value, true)) || attribute.name == "title";
    } else if (tag.name == "img") {
      keep = (attribute.name == "src" && flattenerAllowsAddress(value, false)) || attribute.name == "alt" ||
             attribute.name == "title" ||
             ((attribute.name == "width" || attribute.name == "height") && flattenerIsNumber(value));
    }
    if (keep) out += " " + attribute.name + "=\"" + flattenerEscape(value) + "\"";
  }
  return out + ">";
}

}  // namespace

std::string flattenFeedHTML(std::string_view html) {
  std::string out;
  out.reserve(html.size());
  size_t i = 0;
  while (i < html.size()) {
    const size_t open = html.find('<', i);
    if (open == std::string_view::npos) {
      out.append(html.substr(i));
      break;
    }
    out.append(html.substr(i, open - i));
    if (html.compare(open, 4, "<!--") == 0) {
      // The search starts after the four opening characters. A comment that never ends swallows
      // the rest of the input.
      const size_t end = html.find("-->", open + 4);
      out += ' ';
      i = end == std::string_view::npos ? html.size() : end + 3;
      continue;
    }
    const size_t close = flattenerTagEnd(html, open);
    if (close == std::string_view::npos) {
      // No tag ends after here: the rest is text.
      for (char c : html.substr(open)) {
        if (c == '<') {
          out += "&lt;";
        } else {
          out += c;
        }
      }
      break;
    }
    const FlattenerTag tag = flattenerParseTag(html.substr(open + 1, close - open - 1));
    i = close + 1;
    if (!tag.closing && flattenerDropsContent(tag.name)) {
      // The content is skipped by searching for the closing tag rather than by parsing, since
      // brackets and quotes in a script or style are not markup. The name is already lower case,
      // so the comparison lowers only the input side.
      const std::string ending = "</" + tag.name;
      auto found = std::search(html.begin() + static_cast<std::ptrdiff_t>(i), html.end(), ending.begin(), ending.end(),
                               [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
      if (found == html.end()) {
        i = html.size();
      } else {
        const size_t endClose = html.find('>', static_cast<size_t>(found - html.begin()));
        i = endClose == std::string_view::npos ? html.size() : endClose + 1;
      }
      out += ' ';
      continue;
    }
    if (flattenerAllowedTags().contains(tag.name)) {
      out += flattenerRewrite(tag);
    } else {
      // The space keeps neighbouring words apart: "one" and "two" split by a dropped div become
      // "one two", not "onetwo".
      out += ' ';
    }
  }
  return out;
}

}  // namespace kestroval
