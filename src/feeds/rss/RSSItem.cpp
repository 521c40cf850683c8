#include "feeds/rss/RSSItem.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/InternetDate.h"
#include "ui/KTDateUtils.h"

namespace kestroval {

namespace {

std::string rssItemLowercased(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool rssItemKeepsInAddress(unsigned char c) {
  if (std::isalnum(c)) return true;
  static const std::string kept = "!#$%&'()*+,-./:;=?@[]_~";
  return kept.find(static_cast<char>(c)) != std::string::npos;
}

}  // namespace

std::optional<std::string> firstImageAddressInHTML(const std::string& html) {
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
      escaped += '%';
      escaped += hex[c >> 4];
      escaped += hex[c & 15];
    }
  }
  return escaped;
}

std::optional<std::string> RSSItem::displayDate() {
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

void RSSItem::parserDidStartElement(RSSFeedParser&, const std::string& name) {
  if (name == "title") {
    currentProperty_ = &title_;
  } else if (name == "link") {
    currentProperty_ = &link_;
  } else if (name == "description") {
    currentProperty_ = &description_;
  } else if (name == "pubDate") {
    currentProperty_ = &pubDateBuffer_;
  } else {
    return;
  }
  *currentProperty_ = std::string();
  reading_ = true;
}

void RSSItem::parserFoundCharacters(RSSFeedParser&, std::string_view text) {
  if (reading_ && currentProperty_) (*currentProperty_)->append(text);
}

void RSSItem::parserDidEndElement(RSSFeedParser& parser, const std::string& name) {
  if (name == "pubDate" && reading_ && currentProperty_ == &pubDateBuffer_)
    publicationDate_ = platform::dateFromRFC822(pubDateBuffer_.value_or(""));
  reading_ = false;
  currentProperty_ = nullptr;
  if (name == "item" || name == "entry") parser.setDelegate(parentParserDelegate_.lock());
}

}  // namespace kestroval
