/*
 * Collects a channel's title, description and items from the reader's events, then groups the
 * items by day on request. Text goes to whichever property currentProperty_ points at; an item
 * start makes the new item the parser's delegate, and the channel hears nothing more until that
 * item hands the reading back.
 */
#include "feeds/rss/RSSChannel.h"

#include <algorithm>

namespace kestroval {

using namespace std::string_view_literals;

const std::vector<RSSChannel::Section>& RSSChannel::sortedItems() {
  if (sortedItems_) return *sortedItems_;
  std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) {
    const auto& da = a->publicationDate();
    const auto& db = b->publicationDate();
    // Only a dated item goes before an undated one; two undated items compare equal, so the stable
    // sort leaves them in document order.
    if (!da || !db) return da.has_value() && !db.has_value();
    return da->timeIntervalSince1970() > db->timeIntervalSince1970();
  });
  std::vector<Section> sections;
  Section open;
  std::optional<std::string> openDay;
  bool first = true;
  for (const auto& item : items_) {
    auto day = item->displayDate();
    // Equal days are neighbours after the sort, so a change of day text closes a section: Tue,
    // Tue, Mon, none gives sections of 2, 1 and 1.
    if (first || day != openDay) {
      if (!open.empty()) sections.push_back(std::move(open));
      open.clear();
      openDay = day;
      first = false;
    }
    open.push_back(item);
  }
  if (!open.empty()) sections.push_back(std::move(open));
  sortedItems_ = std::move(sections);
  return *sortedItems_;
}

void RSSChannel::parserDidStartElement(RSSFeedParser& parser, const std::string& name) {
  // An Atom entry is no item: its texts are not the channel's either.
  if (name == "entry"sv || entryDepth_ > 0) {
    // Counts nested elements too: an entry makes it 1, a title inside it 2, and their ends bring
    // it back to 0.
    ++entryDepth_;
    return;
  }
  if (name == "title"sv) {
    currentProperty_ = &title_;
    title_ = std::string();
  } else if (name == "description"sv) {
    currentProperty_ = &infoString_;
    infoString_ = std::string();
  } else if (name == "item"sv) {
    auto item = std::make_shared<RSSItem>(weak_from_this());
    items_.push_back(item);
    parser.setDelegate(item);
  }
}

void RSSChannel::parserFoundCharacters(RSSFeedParser&, std::string_view text) {
  if (currentProperty_) (*currentProperty_)->append(text);
}

void RSSChannel::parserDidEndElement(RSSFeedParser& parser, const std::string& name) {
  currentProperty_ = nullptr;
  if (entryDepth_ > 0) {
    --entryDepth_;
    return;
  }
  // With no parent this sets a null delegate, and the rest of the document goes unread.
  if (name == "channel"sv) parser.setDelegate(parentParserDelegate_.lock());
}

}  // namespace kestroval
