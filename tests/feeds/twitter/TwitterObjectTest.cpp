/*
 * Feeds hand-written JSON and dates to TwitterObject and TwitterTimelineReply and compares what
 * comes back, with no page opened and no service asked. TwitterTimelineReply::read sorts a whole
 * reply into tweets, errors or something unreadable, while TwitterObject takes a single tweet and
 * works out its id, its age, its text and its links. The tables of cases name their row with
 * SCOPED_TRACE, so a failure tells which input broke. The expected links depend on the mobile site
 * address that the fixture sets before each test.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "feeds/twitter/KTTwitterSettings.h"
#include "feeds/twitter/TwitterObject.h"
#include "feeds/twitter/TwitterTimelineReply.h"
#include "support/CappedChild.h"
#include "support/TempSandbox.h"

namespace feedstwitter {

namespace {

using kestroval::TwitterObject;
using kestroval::TwitterTimelineReply;
using Json = nlohmann::json;

class TwitterObjectTest : public ::testing::Test {
 protected:
  // The override fixes the host in the expected hash tag and mention links, so they don't depend
  // on the configured site. The sandbox is a member, so it is already constructed when this body
  // runs.
  TwitterObjectTest() { kestroval::KTTwitterSettings::setOverride("KTTwitterMobileSiteURL", "https://m.tw.example"); }
  support::TempSandbox sandbox;
};

// The whole string is compared, not just the anchor, so a character left unescaped, an anchor too
// many or a lost piece of plain text between two links fails the row.
TEST_F(TwitterObjectTest, EntitiesBecomeLinksInTheirOrder) {
  struct Case {
    const char* what;
    std::string text;
    Json entities;
    std::string html;
  };
  const std::vector<Case> cases = {
      {"url", "See https://t.co/a1", {{"urls", {{{"url", "https://t.co/a1"}}}}},
       R"(See <a href="https://t.co/a1">t.co/a1</a>)"},
      {"media", "Pic http://t.co/p", {{"media", {{{"url", "http://t.co/p"}}}}},
       R"(Pic <a href="http://t.co/p">t.co/p</a>)"},
      {"hash tag, exact case", "Go #Harbour and #harbour", {{"hashtags", {{{"text", "Harbour"}}}}},
       R"(Go <a href="https://m.tw.example/search/%23Harbour">#Harbour</a> and #harbour)"},
      {"mention in other capitals shows the entity's name", "Hi @HARBOURfest!",
       {{"user_mentions", {{{"screen_name", "harbourFest"}}}}},
       R"(Hi <a href="https://m.tw.example/harbourFest/">@harbourFest</a>!)"},
      {"every occurrence", "@ann and @ann", {{"user_mentions", {{{"screen_name", "ann"}}}}},
       R"(<a href="https://m.tw.example/ann/">@ann</a> and <a href="https://m.tw.example/ann/">@ann</a>)"},
      // The same mention listed twice, and a url that a later entity would match inside: no anchor inside
      // an anchor.
      {"listed twice", "@ann", {{"user_mentions", {{{"screen_name", "ann"}}, {{"screen_name", "ann"}}}}},
       R"(<a href="https://m.tw.example/ann/">@ann</a>)"},
      {"url holding a mention", "https://t.co/x@ann", {{"urls", {{{"url", "https://t.co/x@ann"}}}},
                                                         {"user_mentions", {{{"screen_name", "ann"}}}}},
       R"(<a href="https://t.co/x@ann">t.co/x@ann</a>)"},
      {"attribute value escaped", "x https://t.co/a?b=1&c=2", {{"urls", {{{"url", "https://t.co/a?b=1&c=2"}}}}},
       R"(x <a href="https://t.co/a?b=1&amp;c=2">t.co/a?b=1&amp;c=2</a>)"},
      {"an address that does not parse stays text", R"(x https://t.co/"><b>)",
       {{"urls", {{{"url", R"(https://t.co/"><b>)"}}}}}, "x https://t.co/&quot;&gt;&lt;b&gt;"},
      {"markup in the text shows as text", "<script>x()</script> & <b>@ann</b>",
       {{"user_mentions", {{{"screen_name", "ann"}}}}},
       R"(&lt;script&gt;x()&lt;/script&gt; &amp; &lt;b&gt;<a href="https://m.tw.example/ann/">@ann</a>&lt;/b&gt;)"},
      {"javascript is no link", "javascript:alert(1)", {{"urls", {{{"url", "javascript:alert(1)"}}}}},
       "javascript:alert(1)"},
      {"mailto url stays text", "mailto:a@b.example", {{"urls", {{{"url", "mailto:a@b.example"}}}}},
       "mailto:a@b.example"},
      {"hash tag text encoded in the path", "#a&b", {{"hashtags", {{{"text", "a&b"}}}}},
       R"(<a href="https://m.tw.example/search/%23a%26b">#a&amp;b</a>)"},
      {"entities of the wrong type are skipped", "plain", {{"urls", "nope"}, {"hashtags", {42}}}, "plain"},
      // A link shows as a post shows it: the entity's own display text, else its address without the
      // scheme, the path cut short.
      {"display text of the entity", "See http://t.co/d",
       {{"urls", {{{"url", "http://t.co/d"}, {"display_url", "example.org/prog\u2026"}}}}},
       R"(See <a href="http://t.co/d">example.org/prog…</a>)"},
      {"long address shortened", "About http://127.0.0.1:4000/media/service/harbourfest/about.html",
       {{"urls", {{{"url", "http://127.0.0.1:4000/media/service/harbourfest/about.html"}}}}},
       R"(About <a href="http://127.0.0.1:4000/media/service/harbourfest/about.html">127.0.0.1:4000/media/ser…</a>)"},
      {"expanded address shortened", "Go https://t.co/e",
       {{"urls", {{{"url", "https://t.co/e"}, {"expanded_url", "https://www.example.org/festival/programme"}}}}},
       R"(Go <a href="https://t.co/e">example.org/festival/pro…</a>)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Text and entities go in separately because the entities carry no positions here: the
    // converter has to find each one in the text by its content, which is why repeated and
    // overlapping matches have rows of their own.
    EXPECT_EQ(TwitterObject::convertToHTML(c.text, c.entities), c.html);
  }
}

// A row shows the tweet as text: its links as a post shows them, never the long raw address.
TEST_F(TwitterObjectTest, TheRowsTextShowsLinksShortened) {
  const std::string picture = "http://127.0.0.1:4000/media/service/harbourfest/expo-main.png";
  // The two links take different routes to their short form. The url entity brings its own display
  // text, which is used as it stands; the media entity has none, so its address loses the scheme
  // and is cut after 24 characters.
  Json tweet = {{"id", 7},
                {"text", "Hall map " + picture + " and http://t.co/x"},
                {"entities",
                 {{"urls", {{{"url", "http://t.co/x"}, {"display_url", "example.org/hall"}}}},
                  {"media", {{{"url", picture}}}}}}};
  auto object = TwitterObject::layoutWithUserTweet(tweet);
  ASSERT_TRUE(object);
  EXPECT_EQ(object->tweetStringShown, "Hall map 127.0.0.1:4000/media/ser\u2026 and example.org/hall");
  // The raw text stays beside the shown one, so shortening for the row must not write back into
  // tweetString.
  EXPECT_EQ(object->tweetString, tweet["text"]);
}

// The larger unit wins and the rest is dropped, never rounded up. An age of 2 h 59 min is 10740
// seconds and reads 2h; 25 hours reads 1d; 59 min 59 s still reads 59m. Below a minute the answer
// is 0m.
TEST_F(TwitterObjectTest, ElapsedTimeIsWholeDaysElseHoursElseMinutes) {
  const platform::Date now(2'000'000'000);
  struct Case {
    double age;
    const char* text;
  };
  for (const Case& c : std::vector<Case>{{2 * 3600 + 59 * 60, "2h"}, {25 * 3600, "1d"}, {30, "0m"}, {59 * 60 + 59, "59m"},
                                          {3 * 86400 + 5, "3d"}, {-40, "0m"}}) {
    SCOPED_TRACE(c.age);
    // The present is passed in, so the result doesn't depend on the clock of the machine. An age
    // of -40 gives a date 40 seconds after now, as when the service's clock runs ahead, and it
    // reads 0m instead of a negative number.
    EXPECT_EQ(TwitterObject::elapsedTimeStringFromDate(platform::Date(now.timeIntervalSince1970() - c.age), now), c.text);
  }
}

TEST_F(TwitterObjectTest, IdsPastTwoToThe53KeepEveryDigit) {
  // 2^53 + 1 has no double of its own.
  Json tweet = Json::parse(R"({"id": 9007199254740993, "text": "t", "user": {"screen_name": "a"}})");
  // Going through a double would turn ...993 into ...992, a different tweet. The id therefore has
  // to be read as an integer and kept as a string, since paging and retweeting depend on its last
  // digit.
  EXPECT_EQ(TwitterObject::tweetIdOf(tweet), "9007199254740993");
  // A reader that gave the id as a float: the text form is used.
  EXPECT_EQ(TwitterObject::tweetIdOf(Json{{"id", 9.007199254740993e15}, {"id_str", "9007199254740993"}}),
            "9007199254740993");
  // An id_str with anything but digits is refused as a whole rather than read as 12, and a value
  // that is no object has no id. Both give nullopt, so a caller must check before using the id.
  EXPECT_EQ(TwitterObject::tweetIdOf(Json{{"id_str", "12x"}}), std::nullopt);
  EXPECT_EQ(TwitterObject::tweetIdOf(Json::array()), std::nullopt);
  // This tweet has no date and no entities, and its user has just a screen name. The layout still
  // yields an object, with the same 64-bit id as tweetIdOf gives.
  auto object = TwitterObject::layoutWithUserTweet(tweet, platform::Date(0));
  ASSERT_TRUE(object);
  EXPECT_EQ(object->tweet_id, "9007199254740993");
  EXPECT_EQ(object->username, "a");
}

TEST_F(TwitterObjectTest, RepliesReadAsErrorsTweetsOrNothing) {
  using Kind = TwitterTimelineReply::Kind;
  struct Case {
    const char* data;
    int type;
    Kind kind;
    std::string code;
    bool renew;
    size_t tweets;
  };
  // The type decides which shape counts as tweets: 0, a search, needs an object with a statuses
  // list, and 1, an account's timeline, needs a bare list. The other's shape is unreadable, even
  // when it is empty. Error replies are recognised for both types. Codes 89 and 215 ask for new
  // credentials, whether the code is a number or a string; 88, the rate limit, doesn't, since
  // renewing wouldn't lift it. An element that is no object, such as "x" among the statuses, is
  // left out of the count.
  const std::vector<Case> cases = {
      {R"({"errors":[{"code":215,"message":"Bad Authentication data."}]})", 0, Kind::Errors, "215", true, 0},
      {R"({"errors":[{"code":89,"message":"Invalid or expired token."}]})", 1, Kind::Errors, "89", true, 0},
      {R"({"errors":[{"code":"89","message":"Invalid or expired token."}]})", 0, Kind::Errors, "89", true, 0},
      {R"({"errors":[{"code":88,"message":"Rate limit exceeded"}]})", 0, Kind::Errors, "88", false, 0},
      {R"({"errors":[]})", 0, Kind::Errors, "", false, 0},
      {R"({"error":"Not authorized."})", 1, Kind::Error, "", false, 0},
      {"<html>busy</html>", 0, Kind::Unreadable, "", false, 0},
      {R"({"statuses":[{"id":1},"x",{"id":2}]})", 0, Kind::Tweets, "", false, 2},
      {R"({"statuses":"x"})", 0, Kind::Unreadable, "", false, 0},
      {R"([{"id":1}])", 1, Kind::Tweets, "", false, 1},
      {R"([{"id":1}])", 0, Kind::Unreadable, "", false, 0},
      {R"({"statuses":[]})", 1, Kind::Unreadable, "", false, 0},
      {"[]", 1, Kind::Tweets, "", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    auto reply = TwitterTimelineReply::read(c.data, c.type);
    EXPECT_EQ(reply.kind, c.kind);
    EXPECT_EQ(reply.code, c.code);
    EXPECT_EQ(reply.asksForRenewal, c.renew);
    EXPECT_EQ(reply.tweets.size(), c.tweets);
  }
  EXPECT_EQ(TwitterTimelineReply::read(R"({"error":"Not authorized."})", 0).error, "Not authorized.");
}

// A hostile timeline nests its values far deeper than any tweet: it reads as unreadable, in every place a
// deep value could sit, instead of running the reader out of stack.
TEST_F(TwitterObjectTest, AReplyNestedBeyondTheReadersDepthIsUnreadable) {
  const int depth = 1'000'000;
  // One million opening and as many closing brackets make valid JSON, so the refusal has to come
  // from the depth and not from a syntax error.
  const std::string deep = std::string(depth, '[') + std::string(depth, ']');
  struct Case {
    const char* what;
    std::string data;
    int type;
  };
  const std::vector<Case> cases = {
      {"bare list", deep, 1},
      {"error", R"({"error":)" + deep + "}", 0},
      {"first of the errors", R"({"errors":[)" + deep + "]}", 0},
      {"inside a searched tweet", R"({"statuses":[{"id":1,"entities":)" + deep + "}]}", 0},
      {"inside a timeline tweet", R"([{"id":1,"entities":)" + deep + "}]", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Running out of stack kills the process and can't be caught as an exception. The read
    // therefore runs in a child, and the parent learns from its exit code or signal how it ended.
    auto end = support::runCappedChild(
        [&] { return TwitterTimelineReply::read(c.data, c.type).kind == TwitterTimelineReply::Kind::Unreadable; });
    EXPECT_TRUE(end.succeeded()) << "exit " << end.code << ", signal " << end.signal;
  }
  // Just inside the depth the reader allows, the tweet is still read.
  const std::string nested = std::string(500, '[') + std::string(500, ']');
  // The outer list and the tweet object add two levels, so the 500 brackets make 502. This guards
  // the other side of the limit: a depth set too low would throw away tweets that can be read.
  EXPECT_EQ(TwitterTimelineReply::read(R"([{"id":1,"entities":)" + nested + "}]", 1).tweets.size(), 1u);
}

}  // namespace

}  // namespace feedstwitter
