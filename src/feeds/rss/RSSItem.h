#pragma once
// One item of a feed as its reading left it: the title, link and description texts exactly as published
// (white space included), the publication date read as an RFC 822 date, and, computed once when first
// asked, the day and time texts in the guide's zone and the address of the first picture of the
// description.
#include <memory>
#include <optional>
#include <string>

#include "feeds/rss/RSSParserDelegate.h"
#include "platform/foundation/Date.h"

namespace kestroval {

class RSSItem : public RSSParserDelegate, public std::enable_shared_from_this<RSSItem> {
 public:
  explicit RSSItem(std::weak_ptr<RSSParserDelegate> parent = {}) : parentParserDelegate_(std::move(parent)) {}

  const std::optional<std::string>& title() const { return title_; }
  const std::optional<std::string>& link() const { return link_; }
  const std::optional<std::string>& rssItemDescription() const { return description_; }
  const std::optional<std::string>& description() const { return description_; }
  const std::optional<platform::Date>& publicationDate() const { return publicationDate_; }
  void setTitle(std::optional<std::string> v) { title_ = std::move(v); }
  void setLink(std::optional<std::string> v) { link_ = std::move(v); }
  void setRssItemDescription(std::optional<std::string> v) { description_ = std::move(v); }
  void setPublicationDate(std::optional<platform::Date> v) { publicationDate_ = v; }

  // The weekday, month, day and year of the publication date; none without a date.
  std::optional<std::string> displayDate();
  // The time of day of the publication date; none without a date.
  std::optional<std::string> publicationTime();
  // The first "<img src=" address of the description, quoted in double or single quotes.
  std::optional<std::string> imageURL();
  bool hasImages() { return imageURL().has_value(); }

  void parserDidStartElement(RSSFeedParser& parser, const std::string& name) override;
  void parserFoundCharacters(RSSFeedParser& parser, std::string_view text) override;
  void parserDidEndElement(RSSFeedParser& parser, const std::string& name) override;

 private:
  std::optional<std::string> title_;
  std::optional<std::string> link_;
  std::optional<std::string> description_;
  std::optional<platform::Date> publicationDate_;
  std::optional<std::string> displayDate_;
  std::optional<std::string> publicationTime_;
  std::optional<std::string> imageURL_;
  std::weak_ptr<RSSParserDelegate> parentParserDelegate_;
  // While an element's text is read (into the parser's text buffer): the property it fills, or, for the
  // publication date, none (the text is read as a date at the element's end).
  std::optional<std::string>* currentProperty_ = nullptr;
  bool readingDate_ = false;
  bool reading_ = false;
  // Puts the text read so far into the property being read, if any.
  void keepText(RSSFeedParser& parser);
};

// The address between the quotes of the first "<img src=" of a description (any case), percent-escaped;
// none without such a tag, without quotes, or with characters outside ASCII.
std::optional<std::string> firstImageAddressInHTML(const std::string& html);

}  // namespace kestroval
