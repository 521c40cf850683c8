#pragma once
// What a feed document's reader hands its current delegate, and how a delegate passes the reading on:
// the channel gives it to each item it meets, the item gives it back at its end. A reading with no
// delegate reads the rest of the document without keeping anything.
#include <memory>
#include <string>
#include <string_view>

namespace kestroval {

class RSSParserDelegate;

class RSSFeedParser {
 public:
  const std::shared_ptr<RSSParserDelegate>& delegate() const { return delegate_; }
  void setDelegate(std::shared_ptr<RSSParserDelegate> delegate) { delegate_ = std::move(delegate); }
  // Where a delegate gathers the text of the element it reads before keeping it: one buffer for the whole
  // reading, so text that arrives in many pieces (every entity is a piece) grows no string of its own.
  std::string& textBuffer() { return textBuffer_; }

 private:
  std::shared_ptr<RSSParserDelegate> delegate_;
  std::string textBuffer_;
};

class RSSParserDelegate {
 public:
  virtual ~RSSParserDelegate() = default;
  virtual void parserDidStartElement(RSSFeedParser& parser, const std::string& name) = 0;
  // Keeps or drops the text; never passes the reading on to another delegate.
  virtual void parserFoundCharacters(RSSFeedParser& parser, std::string_view text) = 0;
  virtual void parserDidEndElement(RSSFeedParser& parser, const std::string& name) = 0;
};

// Reads a whole document with the delegate as the first one; ordinary character data only (the text of
// CDATA sections is passed over). False when the document is not well formed or holds a document type.
bool parseFeedDocument(std::string_view document, const std::shared_ptr<RSSParserDelegate>& root);

}  // namespace kestroval
