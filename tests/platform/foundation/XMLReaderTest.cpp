#include "platform/foundation/XMLReader.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Records the events as one line of text per event.
std::vector<std::string> events(std::string_view document, bool* ok = nullptr) {
  std::vector<std::string> out;
  std::string pending;
  XMLReader reader;
  auto flush = [&] {
    if (!pending.empty()) out.push_back("text " + pending);
    pending.clear();
  };
  reader.startElement = [&](const std::string& name, const XMLAttributes& attributes) {
    flush();
    std::string line = "start " + name;
    for (const auto& [k, v] : attributes) line += " " + k + "=" + v;
    out.push_back(line);
  };
  reader.characters = [&](std::string_view text) { pending.append(text); };
  reader.endElement = [&](const std::string& name) {
    flush();
    out.push_back("end " + name);
  };
  bool parsed = reader.parse(document);
  if (ok) *ok = parsed;
  return out;
}

TEST(XMLReaderTest, ReportsElementsAttributesAndText) {
  bool ok = false;
  auto seen = events(R"(<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0"><item id="7" lang="fr"><title>Caf&#233; &amp; bar</title><dc:creator>Ann</dc:creator>)"
                     R"(<![CDATA[<raw>]]></item></rss>)",
                     &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(seen, (std::vector<std::string>{"start rss version=2.0", "start item id=7 lang=fr", "start title",
                                            "text Caf\xC3\xA9 & bar", "end title", "start dc:creator", "text Ann",
                                            "end dc:creator", "text <raw>", "end item", "end rss"}));
}

TEST(XMLReaderTest, ReadsOtherDeclaredEncodings) {
  bool ok = false;
  auto seen = events("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>caf\xE9</a>", &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(seen[1], "text caf\xC3\xA9");
}

struct BadCase {
  const char* document;
  const char* message;  // part of the error message
  int line;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.message; }

class XMLReaderRefusalTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(XMLReaderRefusalTest, FailsWithAClearError) {
  XMLReader reader;
  std::string collected;
  reader.characters = [&](std::string_view text) { collected.append(text); };
  EXPECT_FALSE(reader.parse(GetParam().document));
  ASSERT_TRUE(reader.error());
  EXPECT_NE(reader.error()->message.find(GetParam().message), std::string::npos) << reader.error()->message;
  EXPECT_EQ(reader.error()->line, GetParam().line);
  // Nothing of an entity ever reaches the handlers.
  EXPECT_EQ(collected.find("lol"), std::string::npos);
  EXPECT_EQ(collected.find("root:"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XMLReaderRefusalTest,
    ::testing::Values(
        BadCase{"<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol \"lol\">\n <!ENTITY lol2 "
                "\"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n]>\n<lolz>&lol2;</lolz>",
                "document type declarations are not allowed", 2},
        BadCase{"<?xml version=\"1.0\"?>\n<!DOCTYPE foo [ <!ENTITY xxe SYSTEM \"file:///etc/passwd\"> ]>\n"
                "<foo>&xxe;</foo>",
                "document type declarations are not allowed", 2},
        BadCase{"<!DOCTYPE rss SYSTEM \"http://example.invalid/rss.dtd\"><rss/>",
                "document type declarations are not allowed", 1},
        BadCase{"<a>&undefined;</a>", "undefined entity", 1},
        BadCase{"<a>\n<b></a>", "mismatched tag", 2},
        BadCase{"", "no element found", 1},
        BadCase{"not xml", "syntax error", 1},
        BadCase{"<a>\xFF</a>", "invalid token", 1},
        BadCase{"<a></a><b/>", "junk after document element", 1}));

TEST(XMLReaderTest, HandlersCanStopTheRead) {
  XMLReader reader;
  int starts = 0;
  reader.startElement = [&](const std::string& name, const XMLAttributes&) {
    ++starts;
    if (name == "stop") reader.abort("enough");
  };
  EXPECT_FALSE(reader.parse("<a><b/><stop/><c/><d/></a>"));
  EXPECT_EQ(starts, 3);
  EXPECT_EQ(reader.error()->message, "enough");
  // The reader can be used again.
  EXPECT_TRUE(reader.parse("<a/>"));
  EXPECT_FALSE(reader.error());
}

}  // namespace
