#include "platform/kit/HTMLText.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/foundation/Text.h"

namespace platform {

namespace {

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// Where `needle` (lower case) next starts at or after `from`, letters compared without case; linear in
// the text, so a page with many script blocks is read in one pass.
size_t findIgnoringCase(const std::string& text, const std::string& needle, size_t from) {
  auto equal = [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; };
  auto it = std::search(text.begin() + static_cast<std::ptrdiff_t>(std::min(from, text.size())), text.end(),
                        needle.begin(), needle.end(), equal);
  return it == text.end() ? std::string::npos : static_cast<size_t>(it - text.begin());
}

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The value of a start tag's attribute as written, quotes taken off (entities are left as they are), read as a
// browser reads the tag: past its name, attribute names run up to white space, "=" or "/", values are quoted
// or bare, and the first attribute of a name counts. Empty when the tag has none of that name.
std::string attribute(const std::string& tag, const std::string& name) {
  size_t i = 0;
  while (i < tag.size() && !isSpace(tag[i]) && tag[i] != '/') ++i;
  while (i < tag.size()) {
    while (i < tag.size() && (isSpace(tag[i]) || tag[i] == '/')) ++i;
    const size_t nameStart = i;
    while (i < tag.size() && !isSpace(tag[i]) && tag[i] != '=' && tag[i] != '/') ++i;
    const std::string found = lower(tag.substr(nameStart, i - nameStart));
    while (i < tag.size() && isSpace(tag[i])) ++i;
    std::string value;
    if (i < tag.size() && tag[i] == '=') {
      ++i;
      while (i < tag.size() && isSpace(tag[i])) ++i;
      if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
        const size_t end = tag.find(tag[i], i + 1);
        value = tag.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
        i = end == std::string::npos ? tag.size() : end + 1;
      } else {
        const size_t start = i;
        while (i < tag.size() && !isSpace(tag[i])) ++i;
        value = tag.substr(start, i - start);
      }
    }
    if (!found.empty() && found == name) return value;
  }
  return "";
}

// A picture's width or height as a tag gives it: a plain number of points ("300", "300px", "12.5"); none
// for anything else (a percentage, a word, a number too long to be a size).
std::optional<double> pictureDimension(const std::string& written) {
  std::string value = lower(trimmingWhitespaceAndNewlines(written));
  if (value.size() > 2 && value.compare(value.size() - 2, 2, "px") == 0) value.resize(value.size() - 2);
  const size_t point = value.find('.');
  const std::string whole = value.substr(0, point);
  const std::string fraction = point == std::string::npos ? std::string() : value.substr(point + 1);
  auto digits = [](const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
  };
  if (whole.empty() || whole.size() > 6 || fraction.size() > 6 || !digits(whole) || !digits(fraction)) return std::nullopt;
  double number = 0;
  for (char c : whole) number = number * 10 + (c - '0');
  double unit = 1;
  for (char c : fraction) number += (c - '0') * (unit /= 10);
  return number;
}

// Alternative text as it reads: entities decoded, white space runs made one space, none around it.
std::string pictureAlt(const std::string& written) {
  std::string alt;
  for (char c : unescapeHTMLEntities(written)) {
    if (!isSpace(c)) {
      alt.push_back(c);
    } else if (!alt.empty() && alt.back() != ' ') {
      alt.push_back(' ');
    }
  }
  if (!alt.empty() && alt.back() == ' ') alt.pop_back();
  return alt;
}

// The UTF-16 offsets of byte offsets into one text, asked in increasing order: each is counted on from the
// one before, so a page with many links is not counted from its start for each.
class HTMLUtf16Offsets {
 public:
  explicit HTMLUtf16Offsets(std::string_view text) : text_(text) {}
  size_t at(size_t byte) {
    byte = std::min(byte, text_.size());
    if (byte < byte_) byte_ = units_ = 0;  // asked out of order: counted from the start again
    units_ += utf16Length(text_.substr(byte_, byte - byte_));
    byte_ = byte;
    return units_;
  }

 private:
  std::string_view text_;
  size_t byte_ = 0;
  size_t units_ = 0;
};

}  // namespace

// Reads the text a person would see: tags dropped, blocks on their own lines, script and style skipped,
// entities decoded, runs of white space collapsed; each picture is noted where it stands.
ParsedPage parseHTML(const std::string& html) {
  static const char* blocks[] = {"p", "div", "br", "h1", "h2", "h3", "h4", "h5", "h6", "li", "tr", "ul", "ol",
                                 "table", "section", "article", "header", "footer", "blockquote", "pre", "hr"};
  ParsedPage page;
  std::string out;
  std::string linkText;
  std::optional<std::string> href;
  bool inTitle = false;
  // Where the open heading's text starts in `out`; npos while no heading is open.
  size_t headingStart = std::string::npos;
  int headingLevel = 1;
  struct ByteHeading {
    size_t from, to;
    int level;
  };
  std::vector<ByteHeading> byteHeadings;
  // Byte spans of the links' texts in `out`, one per link.
  std::vector<std::pair<size_t, size_t>> byteLinks;
  size_t linkStart = 0;
  // Where each picture's place holder stands in `out`, in increasing order.
  std::vector<size_t> pictureHolders;
  auto put = [&](char c) {
    bool space = std::isspace(static_cast<unsigned char>(c));
    if (space) {
      if (out.empty() || out.back() == ' ' || out.back() == '\n') return;
      c = ' ';
    }
    out.push_back(c);
    if (href) linkText.push_back(c);
  };
  auto newline = [&] {
    while (!out.empty() && out.back() == ' ') out.pop_back();
    if (!out.empty() && out.back() != '\n') out.push_back('\n');
  };
  std::string rawText;
  auto flush = [&] {
    if (rawText.empty()) return;
    std::string decoded = unescapeHTMLEntities(rawText);
    rawText.clear();
    if (inTitle) {
      page.title += decoded;
      return;
    }
    for (char c : decoded) put(c);
  };
  size_t i = 0;
  while (i < html.size()) {
    if (html[i] != '<') {
      rawText.push_back(html[i++]);
      continue;
    }
    flush();
    if (html.compare(i, 4, "<!--") == 0) {
      size_t end = html.find("-->", i + 4);
      i = end == std::string::npos ? html.size() : end + 3;
      continue;
    }
    size_t end = html.find('>', i);
    if (end == std::string::npos) break;
    std::string tag = html.substr(i + 1, end - i - 1);
    i = end + 1;
    bool closing = !tag.empty() && tag[0] == '/';
    std::string name = lower(tag.substr(closing ? 1 : 0));
    size_t stop = name.find_first_of(" \t\r\n/");
    if (stop != std::string::npos) name = name.substr(0, stop);
    if (!closing && (name == "script" || name == "style")) {
      size_t close = findIgnoringCase(html, "</" + name, i);
      i = close == std::string::npos ? html.size() : html.find('>', close) + 1;
      if (i == 0) i = html.size();
      continue;
    }
    if (name == "title") {
      inTitle = !closing;
      continue;
    }
    if (name == "a") {
      if (!closing) {
        href = unescapeHTMLEntities(attribute(tag, "href"));
        linkText.clear();
        linkStart = out.size();
      } else if (href) {
        while (!linkText.empty() && linkText.back() == ' ') linkText.pop_back();
        page.links.emplace_back(*href, linkText);
        byteLinks.emplace_back(std::min(linkStart, out.size()), out.size());
        href.reset();
      }
      continue;
    }
    if (name == "img" && !closing) {
      if (inTitle) continue;
      // A place holder in the text while it is read, so that the lines around the picture are kept as
      // they are around text; taken out at the end.
      page.pictures.push_back({unescapeHTMLEntities(attribute(tag, "src")), pictureAlt(attribute(tag, "alt")),
                               pictureDimension(attribute(tag, "width")), pictureDimension(attribute(tag, "height")), 0});
      pictureHolders.push_back(out.size());
      out.push_back('\x01');
      continue;
    }
    if (std::find(std::begin(blocks), std::end(blocks), name) != std::end(blocks)) newline();
    if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') {
      if (!closing) {
        headingStart = out.size();
        headingLevel = name[1] - '0';
      } else if (headingStart != std::string::npos) {
        // Up to the newline that closed the block, without it.
        size_t end = out.size();
        while (end > headingStart && (out[end - 1] == '\n' || out[end - 1] == ' ')) --end;
        if (end > headingStart) byteHeadings.push_back({headingStart, end, headingLevel});
        headingStart = std::string::npos;
      }
    }
  }
  flush();
  // The text without the pictures' place holders; a byte of `out` is this many bytes into it.
  std::string text;
  text.reserve(out.size());
  for (size_t byte = 0, next = 0; byte < out.size(); ++byte) {
    if (next < pictureHolders.size() && pictureHolders[next] == byte) {
      ++next;
      continue;
    }
    text.push_back(out[byte]);
  }
  auto inText = [&](size_t byte) {
    return byte - size_t(std::lower_bound(pictureHolders.begin(), pictureHolders.end(), byte) - pictureHolders.begin());
  };
  // The text after the last picture loses its closing white space; a line break before that picture stays.
  const size_t keep = pictureHolders.empty() ? 0 : inText(pictureHolders.back());
  while (text.size() > keep && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
  page.text = text;
  HTMLUtf16Offsets headingOffsets(text);
  for (const auto& [byteFrom, byteTo, level] : byteHeadings) {
    const size_t from = inText(byteFrom);
    const size_t end = std::min(inText(byteTo), text.size());
    if (end <= from) continue;
    size_t location = headingOffsets.at(from);
    page.headings.push_back({location, headingOffsets.at(end) - location, level});
  }
  HTMLUtf16Offsets linkOffsets(text);
  for (auto [byteFrom, byteTo] : byteLinks) {
    // Without the spaces and line ends around the text.
    size_t from = inText(byteFrom);
    size_t to = std::min(inText(byteTo), text.size());
    while (from < to && (text[from] == ' ' || text[from] == '\n')) ++from;
    while (to > from && (text[to - 1] == ' ' || text[to - 1] == '\n')) --to;
    if (to <= from) {
      page.linkSpans.push_back({});
      continue;
    }
    const size_t location = linkOffsets.at(from);
    page.linkSpans.push_back({location, linkOffsets.at(to) - location});
  }
  HTMLUtf16Offsets pictureOffsets(text);
  for (size_t i = 0; i < page.pictures.size(); ++i)
    page.pictures[i].location = pictureOffsets.at(std::min(inText(pictureHolders[i]), text.size()));
  auto trim = [](std::string s) {
    size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
  };
  page.title = trim(page.title);
  return page;
}

}  // namespace platform
