#pragma once
// A feed's channel as one reading of the document leaves it: the last title and description it read,
// its items in document order, and, computed once when first asked, the items sorted newest first and
// cut into sections of one day each (in the guide's zone). Reading stops keeping anything at the
// channel's end, so items written after it (RSS 1.0) are not read, and an Atom feed, which has entries
// and no items, gives a channel with the feed's own title (not an entry's) and no items.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "feeds/rss/RSSItem.h"
#include "feeds/rss/RSSParserDelegate.h"

namespace kestroval {

class RSSChannel : public RSSParserDelegate, public std::enable_shared_from_this<RSSChannel> {
 public:
  using Section = std::vector<std::shared_ptr<RSSItem>>;

  explicit RSSChannel(std::weak_ptr<RSSParserDelegate> parent = {}) : parentParserDelegate_(std::move(parent)) {}

  const std::optional<std::string>& title() const { return title_; }
  const std::optional<std::string>& infoString() const { return infoString_; }
  const std::vector<std::shared_ptr<RSSItem>>& items() const { return items_; }
  void addItem(std::shared_ptr<RSSItem> item) { items_.push_back(std::move(item)); }
  // Sorts items() in place, newest first (items without a date last, in document order), then groups them
  // by their day text; kept after the first call.
  const std::vector<Section>& sortedItems();

  void parserDidStartElement(RSSFeedParser& parser, const std::string& name) override;
  void parserFoundCharacters(RSSFeedParser& parser, std::string_view text) override;
  void parserDidEndElement(RSSFeedParser& parser, const std::string& name) override;

 private:
  std::optional<std::string> title_;
  std::optional<std::string> infoString_;
  std::vector<std::shared_ptr<RSSItem>> items_;
  std::optional<std::vector<Section>> sortedItems_;
  std::weak_ptr<RSSParserDelegate> parentParserDelegate_;
  std::optional<std::string>* currentProperty_ = nullptr;
  int entryDepth_ = 0;  // elements open inside an Atom entry
};

}  // namespace kestroval
