#include "feeds/rss/RSSParserDelegate.h"

#include "platform/foundation/XMLReader.h"

namespace kestroval {

bool parseFeedDocument(std::string_view document, const std::shared_ptr<RSSParserDelegate>& root) {
  RSSFeedParser parser;
  parser.setDelegate(root);
  bool inCDATA = false;
  platform::XMLReader reader;
  reader.startElement = [&](const std::string& name, const platform::XMLAttributes&) {
    if (auto delegate = parser.delegate()) delegate->parserDidStartElement(parser, name);
  };
  reader.characters = [&](std::string_view text) {
    if (inCDATA) return;
    // Text never passes the reading on, so the delegate needs no extra hold here (start and end do).
    if (const auto& delegate = parser.delegate()) delegate->parserFoundCharacters(parser, text);
  };
  reader.endElement = [&](const std::string& name) {
    if (auto delegate = parser.delegate()) delegate->parserDidEndElement(parser, name);
  };
  reader.startCDATA = [&] { inCDATA = true; };
  reader.endCDATA = [&] { inCDATA = false; };
  return reader.parse(document);
}

}  // namespace kestroval
