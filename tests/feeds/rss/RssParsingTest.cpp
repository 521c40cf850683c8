// Reading feed documents: what a channel and its items keep of RSS 2.0, RSS 1.0 and Atom, dates, pictures
// in descriptions, and the documents that are refused.
#include <gtest/gtest.h>

#include "feeds/rss/RSSChannel.h"
#include "feeds/rss/RSSItem.h"
#include "feeds/rss/RSSParserDelegate.h"
#include "support/ManualClockFixture.h"

namespace {

using kestroval::RSSChannel;
using kestroval::RSSItem;

// A channel is returned whatever the outcome, so ok is the only sign of a refused document; a null
// channel is never that sign.
struct RssParsed {
  bool ok = false;
  std::shared_ptr<RSSChannel> channel;
};

// Gives the parser a fresh channel on each call, so nothing read from one document can show up in
// the result of the next. The channel comes back even when parsing fails, so callers check ok
// before they rely on its title or items.
RssParsed rssParse(const std::string& document) {
  RssParsed parsed;
  parsed.channel = std::make_shared<RSSChannel>();
  parsed.ok = kestroval::parseFeedDocument(document, parsed.channel);
  return parsed;
}

// One row of the table below. When ok is false, title and itemTitles are not compared, and the
// rows leave them empty just to fill the initializer.
struct ParseCase {
  const char* name;
  std::string document;
  bool ok;
  std::string title;
  std::vector<std::string> itemTitles;
};

TEST(RssParsing, DocumentsGiveTheirChannelAndItems) {
  const std::vector<ParseCase> cases = {
      {"RSS 2.0 with dates",
       R"(<?xml version="1.0"?><rss version="2.0"><channel><title>Harbour News</title><description>All about it</description>
          <item><title>Boats</title><link>http://n.example/1</link><pubDate>Mon, 01 Jun 2026 09:00:00 GMT</pubDate></item>
          <item><title>Fish</title><pubDate>Tue, 02 Jun 2026 10:00:00 +0200</pubDate></item></channel></rss>)",
       true, "Harbour News", {"Boats", "Fish"}},
      {"RSS 2.0 without dates", "<rss><channel><title>T</title><item><title>A</title></item></channel></rss>", true, "T",
       {"A"}},
      {"RSS 1.0: items after the channel are not read",
       R"(<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#" xmlns="http://purl.org/rss/1.0/">
          <channel><title>Old style</title><items><rdf:Seq><rdf:li resource="http://n.example/1"/></rdf:Seq></items></channel>
          <item><title>Lost</title></item></rdf:RDF>)",
       true, "Old style", {}},
      {"Atom: entries are no items and their titles are not the feed's",
       R"(<feed xmlns="http://www.w3.org/2005/Atom"><title>Atom feed</title><entry><title>Entry</title></entry></feed>)",
       true, "Atom feed", {}},
      {"a channel image's title is the last title read",
       "<rss><channel><title>Name</title><image><title>Logo</title></image><item><title>A</title></item></channel></rss>",
       true, "Logo", {"A"}},
      {"a document that parses without items", "<html><body><p>Server error</p></body></html>", true, "", {}},
      {"a document type is refused",
       R"(<!DOCTYPE rss [<!ENTITY x "boom">]><rss><channel><title>&x;</title></channel></rss>)", false, "", {}},
      {"an external entity is refused",
       R"(<!DOCTYPE rss SYSTEM "file:///etc/passwd"><rss><channel><title>T</title></channel></rss>)", false, "", {}},
      {"malformed", "<rss><channel><title>Broken</channel></rss>", false, "", {}},
      {"an HTML entity that XML does not know", "<rss><channel><title>A&nbsp;B</title></channel></rss>", false, "", {}},
      {"empty", "", false, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto parsed = rssParse(c.document);
    EXPECT_EQ(parsed.ok, c.ok);
    // What a refused document left in the channel before the error is not part of the contract, so
    // nothing more is checked.
    if (!c.ok) continue;
    // A missing title and an empty one both read as "" here. The html row depends on that: it
    // parses, but has no channel title to give.
    EXPECT_EQ(parsed.channel->title().value_or(""), c.title);
    std::vector<std::string> titles;
    // A missing item title becomes "?", which keeps it apart from a title that is present but
    // empty.
    for (const auto& item : parsed.channel->items()) titles.push_back(item->title().value_or("?"));
    EXPECT_EQ(titles, c.itemTitles);
  }
}

// White space around a title survives, and entities are decoded exactly once: &amp;amp; in the
// link gives a plain ampersand, and the escaped b tags become literal markup in the description.
// The dc:date element holds a valid timestamp, yet it leaves the publication date unset, since
// pubDate is the element that fills it.
TEST(RssParsing, ItemTextsAreKeptAsPublished) {
  auto parsed = rssParse(
      "<rss><channel><item><title>\n  Spaced out  \n</title><link>http://n.example/a?x=1&amp;y=2</link>"
      "<description>Fish &amp; chips &lt;b&gt;today&lt;/b&gt;</description><guid>ignored</guid>"
      "<dc:date xmlns:dc=\"http://purl.org/dc/elements/1.1/\">2026-06-01T09:00:00Z</dc:date></item></channel></rss>");
  ASSERT_TRUE(parsed.ok);
  // A wrong count has to stop the test here, because the next line indexes the list without a
  // check.
  ASSERT_EQ(parsed.channel->items().size(), 1u);
  auto item = parsed.channel->items()[0];
  EXPECT_EQ(item->title(), "\n  Spaced out  \n");
  EXPECT_EQ(item->link(), "http://n.example/a?x=1&y=2");
  EXPECT_EQ(item->description(), "Fish & chips <b>today</b>");
  EXPECT_FALSE(item->publicationDate());
}

// It is the end of the inner element that closes the capture, not its start: "before" and "bold"
// are both collected, then the closing b tag stops it and "after" is lost.
TEST(RssParsing, AnElementInsideACapturedOneEndsItsText) {
  auto parsed = rssParse("<rss><channel><item><description>before<b>bold</b>after</description></item></channel></rss>");
  ASSERT_TRUE(parsed.ok);
  EXPECT_EQ(parsed.channel->items()[0]->description(), "beforebold");
}

// Which text ends up in which property when elements nest, repeat or split their text into pieces.
TEST(RssParsing, EachPropertyKeepsTheTextOfItsLastReading) {
  struct Case {
    const char* name;
    std::string item;
    // nullopt means the item never had the element, while "" means it was there with no text.
    // Comparing the optionals directly keeps the two apart.
    std::optional<std::string> title, link, description;
    // Seconds since 1970 in UTC; nullopt also stands for a pubDate that was present but could not
    // be read.
    std::optional<double> date;
  };
  // To follow the nested rows: in a title holding "a", a link holding "b", then "c", the link's
  // start redirects the text and its end stops the capture, so the title is "a", the link is "b"
  // and "c" goes nowhere. A title inside a title starts afresh and leaves "b". An empty pubDate
  // after a good one wipes the date, because the last reading counts even when it yields nothing.
  const std::vector<Case> cases = {
      {"no fields", "<item><guid>1</guid></item>", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"empty fields", "<item><title/><link></link></item>", "", "", std::nullopt, std::nullopt},
      {"text in many pieces", "<item><description>a &amp; b &lt;i&gt;c&lt;/i&gt; &#233;</description></item>",
       std::nullopt, std::nullopt, "a & b <i>c</i> \xC3\xA9", std::nullopt},
      {"a repeated field keeps its last text", "<item><title>first</title><title>second</title></item>", "second",
       std::nullopt, std::nullopt, std::nullopt},
      {"a field inside a field: each keeps its own text", "<item><title>a<link>b</link>c</title></item>", "a", "b",
       std::nullopt, std::nullopt},
      {"the same field inside itself starts again", "<item><title>a<title>b</title>c</title></item>", "b",
       std::nullopt, std::nullopt, std::nullopt},
      {"text outside fields is dropped", "<item>loose<title>T</title>more</item>", "T", std::nullopt, std::nullopt,
       std::nullopt},
      {"a date", "<item><pubDate>Mon, 01 Jun 2026 09:00:00 GMT</pubDate><title>T</title></item>", "T", std::nullopt,
       std::nullopt, 1780304400.0},
      {"an empty date after a good one", "<item><pubDate>Mon, 01 Jun 2026 09:00:00 GMT</pubDate><pubDate/></item>",
       std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"a date cut by an element is not read", "<item><pubDate>Mon, 01 Jun<b/> 2026 09:00:00 GMT</pubDate></item>",
       std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"a field inside a date", "<item><pubDate>Mon<title>x</title></pubDate></item>", "x", std::nullopt,
       std::nullopt, std::nullopt},
      {"the date's text is no title", "<item><title>T</title><pubDate>Mon, 01 Jun 2026 09:00:00 GMT</pubDate></item>",
       "T", std::nullopt, std::nullopt, 1780304400.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The channel title before the tested item and the plain item after it act as guards. If a
    // nested or cut-off capture leaked out of its item, "C" or "next" would come back changed in
    // the last two checks.
    auto parsed = rssParse("<rss><channel><title>C</title>" + c.item + "<item><title>next</title></item></channel></rss>");
    ASSERT_TRUE(parsed.ok);
    ASSERT_EQ(parsed.channel->items().size(), 2u);
    auto item = parsed.channel->items()[0];
    EXPECT_EQ(item->title(), c.title);
    EXPECT_EQ(item->link(), c.link);
    EXPECT_EQ(item->description(), c.description);
    // This check must be fatal: when a date is expected, the branch below dereferences the item's
    // date.
    ASSERT_EQ(item->publicationDate().has_value(), c.date.has_value());
    if (c.date) {
      EXPECT_DOUBLE_EQ(item->publicationDate()->timeIntervalSince1970(), *c.date);
    }
    EXPECT_EQ(parsed.channel->items()[1]->title(), "next");
    EXPECT_EQ(parsed.channel->title(), "C");
  }
}

// The description element is seen, so the property is "" and not nullopt, but the characters of
// the CDATA section are not collected. With no markup stored, the item reports no picture,
// although the section holds an img tag.
TEST(RssParsing, ACDATADescriptionIsNotRead) {
  auto parsed = rssParse(
      "<rss><channel><item><title>T</title><description><![CDATA[<p><img src=\"http://p.example/a.jpg\"></p>]]>"
      "</description></item></channel></rss>");
  ASSERT_TRUE(parsed.ok);
  auto item = parsed.channel->items()[0];
  EXPECT_EQ(item->description(), "");
  EXPECT_FALSE(item->hasImages());
}

// Decoding the entities turns the description into real HTML, and the picture search runs on that
// stored text. The space in the address is percent-encoded on the way out, so "boat one.jpg"
// becomes "boat%20one.jpg".
TEST(RssParsing, AnEntityEscapedPictureIsFound) {
  auto parsed = rssParse(
      "<rss><channel><item><description>&lt;p&gt;&lt;img src=&quot;http://p.example/boat one.jpg&quot; "
      "alt=&quot;boat&quot;&gt;&lt;/p&gt;</description></item></channel></rss>");
  ASSERT_TRUE(parsed.ok);
  auto item = parsed.channel->items()[0];
  EXPECT_TRUE(item->hasImages());
  EXPECT_EQ(item->imageURL(), "http://p.example/boat%20one.jpg");
}

// Upper-case names and single quotes are accepted, and the first of two pictures wins. An address
// without quotes, one whose quote never closes, one with the raw bytes of é, and a src that comes
// after another attribute all give no address.
TEST(RssParsing, ThePictureAddressComesFromTheFirstQuotedImageSource) {
  struct Case {
    std::string description;
    std::optional<std::string> address;
  };
  for (const auto& c : {Case{"<IMG SRC='http://p.example/a.png'>", "http://p.example/a.png"},
                        Case{"<img src=\"http://p.example/1.png\"><img src=\"http://p.example/2.png\">", "http://p.example/1.png"},
                        Case{"<img src=http://p.example/a.png>", std::nullopt},
                        Case{"<img alt=\"x\" src=\"http://p.example/a.png\">", std::nullopt},
                        Case{"<img src=\"http://p.example/caf\xc3\xa9.png\">", std::nullopt},
                        Case{"<img src=\"http://p.example/a.png", std::nullopt},
                        Case{"no picture", std::nullopt}}) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(kestroval::firstImageAddressInHTML(c.description), c.address);
  }
}

TEST(RssParsing, AHugeFeedIsReadAndADeepOneRefused) {
  std::string items;
  // The entity in each description makes its text arrive in pieces, so joining the pieces is
  // exercised 20000 times and not just the item count.
  for (int i = 0; i < 20000; ++i)
    items += "<item><title>Item " + std::to_string(i) + "</title><description>Text &amp; more</description></item>";
  auto parsed = rssParse("<rss><channel><title>Big</title>" + items + "</channel></rss>");
  ASSERT_TRUE(parsed.ok);
  EXPECT_EQ(parsed.channel->items().size(), 20000u);
  std::string deep;
  for (int i = 0; i < 2000; ++i) deep += "<x>";
  EXPECT_FALSE(rssParse("<rss><channel>" + deep + "</channel></rss>").ok);
}

// The weekday may be left out, and white space around the date is tolerated. 11:00 at +0200 is
// 09:00 GMT, so the first three rows share 1780304400. An ISO 8601 date or a plain word leaves the
// item without a date, but the document still parses.
TEST(RssParsing, DatesAreReadAsRFC822) {
  struct Case {
    std::string text;
    std::optional<double> seconds;
  };
  for (const auto& c : {Case{"Mon, 01 Jun 2026 09:00:00 GMT", 1780304400.0}, Case{"01 Jun 2026 09:00:00 GMT", 1780304400.0},
                        Case{"  Mon, 01 Jun 2026 11:00:00 +0200\n", 1780304400.0}, Case{"2026-06-01T09:00:00Z", std::nullopt},
                        Case{"tomorrow", std::nullopt}}) {
    SCOPED_TRACE(c.text);
    auto parsed = rssParse("<rss><channel><item><pubDate>" + c.text + "</pubDate></item></channel></rss>");
    ASSERT_TRUE(parsed.ok);
    auto date = parsed.channel->items()[0]->publicationDate();
    EXPECT_EQ(date.has_value(), c.seconds.has_value());
    // The comparison above does not stop the test, so both values must be present before either is
    // dereferenced.
    if (date && c.seconds) {
      EXPECT_DOUBLE_EQ(date->timeIntervalSince1970(), *c.seconds);
    }
    // An unreadable date must leave the derived values empty too, so that no screen shows a
    // made-up day or time.
    if (!date) {
      EXPECT_FALSE(parsed.channel->items()[0]->displayDate());
      EXPECT_FALSE(parsed.channel->items()[0]->publicationTime());
    }
  }
}

}  // namespace
