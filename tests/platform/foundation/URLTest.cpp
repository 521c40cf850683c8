#include "platform/foundation/URL.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

struct ParseCase {
  const char* text;
  const char* scheme;
  const char* host;
  std::optional<int> port;
  const char* path;
  const char* query;
  const char* fragment;
  const char* absolute;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class URLParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(URLParseTest, SplitsIntoParts) {
  const auto& c = GetParam();
  URL url(c.text);
  ASSERT_TRUE(url.isValid());
  EXPECT_EQ(url.scheme(), c.scheme);
  EXPECT_EQ(url.host(), c.host);
  EXPECT_EQ(url.port(), c.port);
  EXPECT_EQ(url.path(), c.path);
  EXPECT_EQ(url.query(), c.query);
  EXPECT_EQ(url.fragment(), c.fragment);
  EXPECT_EQ(url.absoluteString(), c.absolute);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, URLParseTest,
    ::testing::Values(
        ParseCase{"https://api.example.com/service/v2/guides/?min_id=3&x=a%20b#top", "https", "api.example.com",
                  std::nullopt, "/service/v2/guides", "min_id=3&x=a%20b", "top",
                  "https://api.example.com/service/v2/guides/?min_id=3&x=a%20b#top"},
        ParseCase{"HTTP://Example.COM:8080", "http", "Example.COM", 8080, "", "", "", "http://Example.COM:8080"},
        ParseCase{"kestroval://guide/12/web/?dataSource=page%2Ehtml", "kestroval", "guide", std::nullopt,
                  "/12/web", "dataSource=page%2Ehtml", "", "kestroval://guide/12/web/?dataSource=page%2Ehtml"},
        ParseCase{"file:///var/app/Documents/my%20guide/summary.xml", "file", "", std::nullopt,
                  "/var/app/Documents/my guide/summary.xml", "", "",
                  "file:///var/app/Documents/my%20guide/summary.xml"},
        ParseCase{"mailto:someone@example.com", "mailto", "", std::nullopt, "someone@example.com", "", "",
                  "mailto:someone@example.com"},
        ParseCase{"http://[::1]:8000/x", "http", "[::1]", 8000, "/x", "", "", "http://[::1]:8000/x"},
        ParseCase{"images/logo.png", "", "", std::nullopt, "images/logo.png", "", "", "images/logo.png"},
        ParseCase{"http://h/?", "http", "h", std::nullopt, "/", "", "", "http://h/?"}));

TEST(URLTest, UserAndPassword) {
  URL url("ftp://ann:s%40cret@files.example.com/pub");
  EXPECT_EQ(url.user(), "ann");
  EXPECT_EQ(url.password(), "s@cret");
  EXPECT_EQ(url.host(), "files.example.com");
  EXPECT_EQ(url.absoluteString(), "ftp://ann:s%40cret@files.example.com/pub");
}

class URLInvalidTest : public ::testing::TestWithParam<const char*> {};

TEST_P(URLInvalidTest, GivesAnEmptyInvalidURL) {
  URL url(GetParam());
  EXPECT_FALSE(url.isValid());
  EXPECT_EQ(url.absoluteString(), "");
  EXPECT_EQ(url.host(), "");
  EXPECT_EQ(url.path(), "");
  EXPECT_TRUE(url.pathComponents().empty());
  EXPECT_FALSE(url.URLByAppendingPathComponent("x").isValid());
}

INSTANTIATE_TEST_SUITE_P(Cases, URLInvalidTest,
                         ::testing::Values("", "http://exa mple.com/", "http://example.com/caf\xC3\xA9",
                                           "http://example.com/%G1", "http://example.com/%4", "http://h:99999/",
                                           "http://h:80x/", "http://h/a#b#c", "1http://h/", "http://[::1/",
                                           "http://h/<script>", "http://h/\x01", "ht tp://h/", "http://h/a\"b",
                                           "http://h/a]b"));

TEST(URLTest, PathPieces) {
  URL url("http://h/a/b%20c/logo.tar.png/");
  EXPECT_EQ(url.pathComponents(), (std::vector<std::string>{"/", "a", "b c", "logo.tar.png"}));
  EXPECT_EQ(url.lastPathComponent(), "logo.tar.png");
  EXPECT_EQ(url.pathExtension(), "png");
  EXPECT_EQ(URL("http://h/.hidden").pathExtension(), "");
  EXPECT_EQ(URL("http://h/noext").pathExtension(), "");
  EXPECT_EQ(URL("http://h").lastPathComponent(), "");
  EXPECT_EQ(URL("http://h/").lastPathComponent(), "/");
}

TEST(URLTest, FileURLs) {
  URL url = URL::fileURLWithPath("/tmp/my guide/caf\xC3\xA9#1.png");
  ASSERT_TRUE(url.isValid());
  EXPECT_TRUE(url.isFileURL());
  EXPECT_EQ(url.absoluteString(), "file:///tmp/my%20guide/caf%C3%A9%231.png");
  EXPECT_EQ(url.path(), "/tmp/my guide/caf\xC3\xA9#1.png");
  EXPECT_FALSE(URL("http://h/").isFileURL());
  EXPECT_TRUE(URL::fileURLWithPath("relative/x").path().starts_with("/"));
}

TEST(URLTest, AppendingPathComponents) {
  EXPECT_EQ(URL("http://h/media").URLByAppendingPathComponent("a b.png").absoluteString(), "http://h/media/a%20b.png");
  EXPECT_EQ(URL("http://h/media/").URLByAppendingPathComponent("x").absoluteString(), "http://h/media/x");
  EXPECT_EQ(URL("http://h").URLByAppendingPathComponent("x").absoluteString(), "http://h/x");
  EXPECT_EQ(URL("http://h/a?q=1").URLByAppendingPathComponent("b").absoluteString(), "http://h/a/b?q=1");
}

struct ResolveCase {
  const char* reference;
  const char* resolved;
};

class URLResolveTest : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(URLResolveTest, ResolvesAgainstBase) {
  URL base("http://a/b/c/d;p?q");
  EXPECT_EQ(URL(GetParam().reference, base).absoluteString(), GetParam().resolved);
}

// RFC 3986 section 5.4.
INSTANTIATE_TEST_SUITE_P(
    RFC3986, URLResolveTest,
    ::testing::Values(ResolveCase{"g:h", "g:h"}, ResolveCase{"g", "http://a/b/c/g"}, ResolveCase{"./g", "http://a/b/c/g"},
                      ResolveCase{"g/", "http://a/b/c/g/"}, ResolveCase{"/g", "http://a/g"}, ResolveCase{"//g", "http://g"},
                      ResolveCase{"?y", "http://a/b/c/d;p?y"}, ResolveCase{"g?y", "http://a/b/c/g?y"},
                      ResolveCase{"#s", "http://a/b/c/d;p?q#s"}, ResolveCase{"g#s", "http://a/b/c/g#s"},
                      ResolveCase{";x", "http://a/b/c/;x"}, ResolveCase{".", "http://a/b/c/"},
                      ResolveCase{"..", "http://a/b/"}, ResolveCase{"../g", "http://a/b/g"},
                      ResolveCase{"../..", "http://a/"}, ResolveCase{"../../../g", "http://a/g"},
                      ResolveCase{"/./g", "http://a/g"}, ResolveCase{"g/../h", "http://a/b/c/h"},
                      ResolveCase{"", "http://a/b/c/d;p?q"}));

TEST(URLTest, ResolvingNeedsAnAbsoluteBase) {
  EXPECT_FALSE(URL("g", URL("relative/base")).isValid());
  EXPECT_FALSE(URL("g", URL("")).isValid());
  EXPECT_FALSE(URL("bad ref", URL("http://a/")).isValid());
}

}  // namespace
