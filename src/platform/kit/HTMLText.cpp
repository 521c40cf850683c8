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

std::string attribute(const std::string& tag, const std::string& name) {
  std::string l = lower(tag);
  size_t at = 0;
  while ((at = l.find(name, at)) != std::string::npos) {
    bool boundary = at > 0 && (std::isspace(static_cast<unsigned char>(l[at - 1])));
    size_t eq = at + name.size();
    while (eq < l.size() && std::isspace(static_cast<unsigned char>(l[eq]))) ++eq;
    if (!boundary || eq >= l.size() || l[eq] != '=') {
      at += name.size();
      continue;
    }
    size_t v = eq + 1;
    while (v < l.size() && std::isspace(static_cast<unsigned char>(l[v]))) ++v;
    if (v >= l.size()) return "";
    if (tag[v] == '"' || tag[v] == '\'') {
      char q = tag[v];
      size_t end = tag.find(q, v + 1);
      return tag.substr(v + 1, end == std::string::npos ? std::string::npos : end - v - 1);
    }
    size_t end = v;
    while (end < tag.size() && !std::isspace(static_cast<unsigned char>(tag[end])) && tag[end] != '>') ++end;
    return tag.substr(v, end - v);
  }
  return "";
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
// entities decoded, runs of white space collapsed.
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
  while (!out.empty() && (out.back() == ' ' || out.back() == '\n')) out.pop_back();
  page.text = out;
  HTMLUtf16Offsets headingOffsets(out);
  for (const auto& [from, to, level] : byteHeadings) {
    size_t end = std::min(to, out.size());
    if (end <= from) continue;
    size_t location = headingOffsets.at(from);
    page.headings.push_back({location, headingOffsets.at(end) - location, level});
  }
  HTMLUtf16Offsets linkOffsets(out);
  for (auto [from, to] : byteLinks) {
    // Without the spaces and line ends around the text.
    to = std::min(to, out.size());
    while (from < to && (out[from] == ' ' || out[from] == '\n')) ++from;
    while (to > from && (out[to - 1] == ' ' || out[to - 1] == '\n')) --to;
    if (to <= from) {
      page.linkSpans.push_back({});
      continue;
    }
    const size_t location = linkOffsets.at(from);
    page.linkSpans.push_back({location, linkOffsets.at(to) - location});
  }
  auto trim = [](std::string s) {
    size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
  };
  page.title = trim(page.title);
  return page;
}

}  // namespace platform
