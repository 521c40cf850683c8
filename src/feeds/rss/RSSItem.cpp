/*
 * Fills one feed item from the reader's events and derives its display texts on demand. A known
 * start tag selects a property and clears the parser's shared buffer, character events append to
 * that buffer, and the next end tag copies it out or reads it as a date. The end of the item hands
 * the reading back to the parent.
 */
#include "feeds/rss/RSSItem.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/InternetDate.h"
#include "ui/KTDateUtils.h"

namespace kestroval {

using namespace std::string_view_literals;

namespace {

std::string rssItemLowercased(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool rssItemKeepsInAddress(unsigned char c) {
  if (std::isalnum(c)) return true;
  // The percent sign is kept, so an address that already holds %20 is not escaped a second time.
  static const std::string kept = "!#$%&'()*+,-./:;=?@[]_~";
  return kept.find(static_cast<char>(c)) != std::string::npos;
}

}  // namespace

std::optional<std::string> firstImageAddressInHTML(const std::string& html) {
  // Lowercasing works byte by byte and keeps the length, so a position found in this copy is also
  // valid in html, from which the address is taken with its case intact.
  const std::string lower = rssItemLowercased(html);
  const std::string tag = "<img src=";
  if (lower.find(tag) == std::string::npos) return std::nullopt;
  char quote = 0;
  if (lower.find(tag + "\"") != std::string::npos) {
    quote = '"';
  } else if (lower.find(tag + "'") != std::string::npos) {
    quote = '\'';
  } else {
    return std::nullopt;
  }
  // The tag text has 9 characters and the quote 1, so a tag at position 0 puts the start of the
  // address at 10.
  const size_t start = lower.find(tag + quote) + tag.size() + 1;
  const size_t end = html.find(quote, start);
  if (end == std::string::npos) return std::nullopt;
  std::string escaped;
  for (size_t i = start; i < end; ++i) {
    const auto c = static_cast<unsigned char>(html[i]);
    if (c >= 0x80) return std::nullopt;
    if (rssItemKeepsInAddress(c)) {
      escaped += static_cast<char>(c);
    } else {
      static const char* hex = "0123456789ABCDEF";
      // The high and low four bits become two hex digits: a space, 0x20, turns into %20, and a
      // bar, 0x7C, into %7C.
      escaped += '%';
      escaped += hex[c >> 4];
      escaped += hex[c & 15];
    }
  }
  return escaped;
}

std::optional<std::string> RSSItem::displayDate() {
  // Formats only while no text is kept, so the formatter is built once per dated item; without a
  // date nothing is kept and the next call looks again.
  if (!displayDate_ && publicationDate_) {
    platform::DateFormatter formatter = KTDateUtils::date_longdate_formatter();
    displayDate_ = formatter.stringFromDate(*publicationDate_);
  }
  return displayDate_;
}

std::optional<std::string> RSSItem::publicationTime() {
  if (!publicationTime_ && publicationDate_) {
    platform::DateFormatter formatter = KTDateUtils::date_time_ampm_formatter();
    publicationTime_ = formatter.stringFromDate(*publicationDate_);
  }
  return publicationTime_;
}

std::optional<std::string> RSSItem::imageURL() {
  if (!imageURL_ && description_) imageURL_ = firstImageAddressInHTML(*description_);
  return imageURL_;
}

void RSSItem::parserDidStartElement(RSSFeedParser& parser, const std::string& name) {
  std::optional<std::string>* property = nullptr;
  if (name == "title"sv) {
    property = &title_;
  } else if (name == "link"sv) {
    property = &link_;
  } else if (name == "description"sv) {
    property = &description_;
  } else if (name != "pubDate"sv) {
    return;
  }
  // Saves what an enclosing element has gathered before the shared buffer is cleared for the new
  // one.
  keepText(parser);
  currentProperty_ = property;
  if (currentProperty_) *currentProperty_ = std::string();
  readingDate_ = !property;
  reading_ = true;
  parser.textBuffer().clear();
}

void RSSItem::parserFoundCharacters(RSSFeedParser& parser, std::string_view text) {
  if (reading_) parser.textBuffer().append(text);
}

void RSSItem::parserDidEndElement(RSSFeedParser& parser, const std::string& name) {
  // Runs at any end tag, not just the property's own: a title of A, a nested bold B and then C is
  // kept as A and B, since reading stops at the inner end.
  keepText(parser);
  if (name == "pubDate"sv && reading_ && readingDate_) publicationDate_ = platform::dateFromRFC822(parser.textBuffer());
  reading_ = false;
  readingDate_ = false;
  currentProperty_ = nullptr;
  if (name == "item"sv || name == "entry"sv) parser.setDelegate(parentParserDelegate_.lock());
}

void RSSItem::keepText(RSSFeedParser& parser) {
  if (reading_ && currentProperty_) **currentProperty_ = parser.textBuffer();
}

}  // namespace kestroval
