#include "demo-guides/DemoTwitter.h"

#include <cstdint>
#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/foundation/ShortLinkText.h"


namespace demoguides {

namespace {

// 2^53 + 1000: every id has digits a double would lose.
constexpr uint64_t kFirstDemoTweetId = 9007199254741992ULL;

std::string twitterTime(double secondsSince1970) {
  static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::time_t t = static_cast<std::time_t>(secondsSince1970);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d +0000 %d", days[utc.tm_wday], months[utc.tm_mon],
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, utc.tm_year + 1900);
  return text;
}

struct DemoAuthor {
  const char* name;
  const char* screenName;
};

const DemoAuthor kDemoAuthors[] = {{"Harbour Tech Festival", "harbourfest"}, {"Ada Okafor", "adaokafor"},
                                   {"Lin Chen", "linchen_dev"},              {"Marco Rossi", "marcorossi"},
                                   {"Priya Nair", "priyanair"},              {"Sam Taylor", "samtaylor"}};

const char* const kDemoTexts[] = {
    "Doors open at 8:30 at the Harbour Convention Centre. Badges at the north entrance!",
    "Great keynote on offline-first apps this morning. Slides coming soon",
    "Who is up for the harbour walk after the last session? Meet at the Exhibitor Hall",
    "Coffee &amp; pastries in the foyer until 10:00",
    "The schedule for day two is out. Workshops fill up fast, book your seat",
    "Loved the panel on maps and indoor navigation. So many ideas to try",
    "Lunch is served on level 2, vegetarian and vegan options included",
    "Don't miss the evening social on the terrace, live music from 9pm",
};

nlohmann::json demoTweet(uint64_t id, double createdAt, const DemoAuthor& author, int n, const std::string& timeline,
                         const std::string& mediaBase) {
  std::string text = kDemoTexts[n % 8];
  nlohmann::json entities = {{"urls", nlohmann::json::array()},
                             {"hashtags", nlohmann::json::array()},
                             {"user_mentions", nlohmann::json::array()}};
  if (timeline[0] == '#') {
    text += " " + timeline;
    entities["hashtags"].push_back({{"text", timeline.substr(1)}});
  }
  if (n % 3 == 0) {
    text += " @harbourfest";
    entities["user_mentions"].push_back({{"screen_name", "harbourfest"}, {"name", "Harbour Tech Festival"}});
  }
  if (n % 4 == 1) {
    const std::string link = mediaBase + "harbourfest/about.html";
    text += " " + link;
    entities["urls"].push_back({{"url", link}, {"expanded_url", link}, {"display_url", platform::shortLinkText(link)}});
  }
  if (n % 5 == 2) {
    const std::string picture = mediaBase + "harbourfest/expo-main.png";
    text += " " + picture;
    entities["media"] = nlohmann::json::array(
        {{{"url", picture}, {"media_url", picture}, {"display_url", platform::shortLinkText(picture)}, {"type", "photo"}}});
  }
  return {{"id", id},
          {"id_str", std::to_string(id)},
          {"text", text},
          {"created_at", twitterTime(createdAt)},
          {"entities", entities},
          {"user",
           {{"name", author.name},
            {"screen_name", author.screenName},
            {"profile_image_url", mediaBase + "harbourfest/logo.png"}}}};
}

}  // namespace

std::string demoTwitterLink(const std::string& guideLink) {
  return guideLink + "twitter/?hash=HarbourTech,harbourfest&username=harbourfest";
}

platform::Value demoTweets(const std::string& mediaBase, double now) {
  struct Timeline {
    std::string name;
    int count;
  };
  const Timeline timelines[] = {{kDemoHashTags[0], 120}, {kDemoHashTags[1], 50}, {kDemoTwitterAccount, 30}};
  nlohmann::json all = nlohmann::json::object();
  uint64_t id = kFirstDemoTweetId + 1000;
  int n = 0;
  for (const auto& timeline : timelines) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < timeline.count; ++i, ++n) {
      // Newest first, every 17 minutes back from a few minutes ago.
      const double createdAt = now - 240 - 1020.0 * i;
      const DemoAuthor& author = timeline.name[0] == '@' ? kDemoAuthors[0] : kDemoAuthors[n % 6];
      list.push_back(demoTweet(id--, createdAt, author, n, timeline.name, mediaBase));
    }
    all[timeline.name] = list;
  }
  return all;
}

}  // namespace demoguides
