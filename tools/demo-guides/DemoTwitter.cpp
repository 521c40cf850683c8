/*
 * Makes the demo's tweets and the files they point to from fixed tables, so the same `now` and
 * picture base give the same timelines. demoTweets walks the timelines, picks an author and a text
 * index for each tweet and hands both to demoTweet, which adds tags, mentions, links and pictures
 * by the tweet's running number. demoTwitterFiles goes through the same page and author tables, so
 * an address written into a tweet has its bytes there, except the pictures under `pictureBase`.
 * The two can be called in either order, as they share nothing but these constant tables.
 */
#include "demo-guides/DemoTwitter.h"

#include <cstdint>
#include <ctime>
#include <nlohmann/json.hpp>

#include "demo-guides/DemoPortraits.h"
#include "platform/foundation/ShortLinkText.h"


namespace demoguides {

namespace {

// 2^53 + 1000: every id has digits a double would lose.
constexpr uint64_t kFirstDemoTweetId = 9007199254741992ULL;

// Builds the created_at form from the English name tables, since strftime's day and month names
// follow the locale. Zero seconds gives "Thu Jan 01 00:00:00 +0000 1970".
std::string twitterTime(double secondsSince1970) {
  static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The cast drops the fraction of a second.
  std::time_t t = static_cast<std::time_t>(secondsSince1970);
  std::tm utc{};
  // UTC, not local time, is what makes the literal +0000 in the format true. tm_wday and tm_mon
  // count from 0 with Sunday and January first, the order of the two tables.
  gmtime_r(&t, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d +0000 %d", days[utc.tm_wday], months[utc.tm_mon],
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, utc.tm_year + 1900);
  return text;
}

// A person's `texts` must not be empty: demoTweet takes the index modulo their count.
struct DemoAuthor {
  const char* name;
  const char* screenName;
  // What this author writes, newest first; an author's older tweets go on down the list (past its end
  // the festival reminds of the coming sessions and a person begins again).
  std::vector<const char*> texts;
};

// The list is built on the first call and lives until the program ends, so callers may hold
// references into it. The festival has to stay first, because demoTweets takes authors[0] for the
// account's own timeline.
const std::vector<DemoAuthor>& demoAuthors() {
  static const std::vector<DemoAuthor> authors = {
      {"Harbour Tech Festival", "harbourfest",
       {"Doors open at 8:30 at the Harbour Convention Centre. Badges at the north entrance!",
        "Coffee &amp; pastries in the foyer until 10:00",
        "The schedule for day two is out. Workshops fill up fast, book your seat",
        "Lunch is served on level 2, vegetarian and vegan options included",
        "Don't miss the evening social on the terrace, live music from 9pm",
        "Lost something? The info desk by the main stairs keeps what was found",
        "The harbour ferry runs every 20 minutes until midnight during the festival",
        "Speakers: the green room behind the Main Hall is open from 7:45",
        "Wi-Fi: network HarbourFest, no password. Please be kind to it",
        "Cloakroom at the east entrance, free all day",
        "Thank you to our volunteers in the yellow shirts. Ask them anything!",
        "Tickets for the workshop day are nearly gone"}},
      {"Ada Okafor", "adaokafor",
       {"Great keynote on offline-first apps this morning. Slides coming soon",
        "Sync conflicts are a design problem before they are a database problem",
        "Just shipped a fix from the hallway. Festival wifi holds up well",
        "My notes from the sync talk are up, ping me with questions",
        "Three apps I saw today store nothing on the device. Brave",
        "Asked the panel how they test airplane mode. Best answer: on a ferry",
        "Queues are the unsung heroes of mobile apps",
        "Met two people who maintain the library I use every day. Thank you!",
        "Packing for the harbour. Laptop, charger, three more chargers",
        "Flying in tomorrow, who else arrives early?"}},
      {"Lin Chen", "linchen_dev",
       {"Loved the panel on maps and indoor navigation. So many ideas to try",
        "Indoor positioning demo at booth 104 actually found my seat",
        "Tiles, tiles everywhere. The floor plan talk was a treat",
        "Hot take: every venue map should show where the coffee is",
        "Sketching a map of the expo hall from memory. It is not going well",
        "Finally understood map projections thanks to a napkin drawing",
        "The exhibitor hall has a scavenger hunt, and I am winning",
        "Pairing with a stranger on a routing bug. This is what festivals are for",
        "Slides from my lightning talk are on my site",
        "Warming up for lightning talks. Five minutes is shorter than you think"}},
      {"Marco Rossi", "marcorossi",
       {"Who is up for the harbour walk after the last session? Meet at the Exhibitor Hall",
        "The light over the water at 7am is worth the early alarm",
        "Design critique corner is packed. Bring your screens",
        "Typography in tiny screens: the talk I needed this year",
        "Drew the whole keynote as sketch notes, will post them tonight",
        "Buttons the size of a thumb, always. Said it again on stage",
        "Colour contrast checker saved my slides at the last minute",
        "Sunset from the terrace. No filter",
        "Prototype testing with festival visitors, ten minutes each",
        "Bringing my sketchbook and too many pens"}},
      {"Priya Nair", "priyanair",
       {"Accessible schedules talk was full, the room had to open the back doors",
        "Captions on every screen in the Main Hall. This is how it should be",
        "Quiet room is on level 3 for anyone who needs a break",
        "Community meetup at 6 in Room B, everyone welcome",
        "Our mentoring tables still have seats this afternoon",
        "Asked ten people what they forgot to pack. Answer: a water bottle",
        "Screen reader users, the guide app reads every session aloud nicely",
        "First-time speakers were brilliant today. Proud of this crowd",
        "Looking for volunteers for the welcome desk tomorrow morning",
        "Planning the community meetup, ideas welcome"}},
      {"Sam Taylor", "samtaylor",
       {"First time at the festival and everyone is so friendly",
        "The pastries are gone by 9:45. You have been warned",
        "Badge collected, schedule starred, coffee in hand. Ready",
        "Picked a workshop at random and loved it",
        "The harbour ferry is the best commute I have ever had",
        "Notebook full after day one. Need a bigger notebook",
        "Someone left a very nice umbrella in Room A",
        "Trying to see every booth before lunch. Halfway there",
        "My first festival t-shirt. Wearing it all week",
        "Booked my ticket. See you at the harbour!"}},
  };
  return authors;
}

// The festival's pages that tweets link to.
struct FestivalPage {
  // Begins with a slash, as it is joined straight to the host in a tweet's link and is also the
  // path under which the page is served.
  const char* path;
  const char* title;
  const char* text;
};
const FestivalPage kFestivalPages[] = {
    {"/programme", "Programme", "Two days of talks, workshops and lightning talks in four rooms."},
    {"/venue", "Venue", "The Harbour Convention Centre, by the ferry pier. Doors open at 8:30."},
    {"/expo", "Exhibitor Hall", "Six exhibitors show their newest work on level 1."},
    {"/social", "Evening social", "Live music on the terrace from 9pm, for everyone with a badge."},
};

// Compares as std::string, since == on two C strings would compare their addresses.
bool isFestival(const DemoAuthor& author) { return std::string(author.screenName) == "harbourfest"; }

// Used both for the address in a tweet and for the file that answers it, so the two cannot drift
// apart.
std::string profilePicturePath(const DemoAuthor& author) {
  return std::string("/profile_images/") + author.screenName + ".png";
}

// The festival's account shows the showcase guide's icon, its sailboat; the people show their faces.
std::string profilePictureAddress(const DemoAuthor& author, const std::string& pictureBase) {
  // `pictureBase` must end with a slash, as nothing is put between it and the file's path.
  if (isFestival(author)) return pictureBase + "harbourfest/logo.png";
  return std::string("http://") + kDemoTweetPictureHost + profilePicturePath(author);
}

// Past an author's own texts, the festival's reminders of the coming hour, each day, hour and room once.
std::string reminderText(size_t k) {
  // The hour runs over 9 to 16 and the day moves on after eight reminders, so 24 are distinct
  // before they repeat. k = 9 gives day 2, 10:00, Room A.
  static const char* const rooms[] = {"the Main Hall", "Room A", "Room B", "the Workshop Loft"};
  return "Day " + std::to_string(k / 8 % 3 + 1) + ": the " + std::to_string(9 + k % 8) + ":00 session in " +
         rooms[k % 4] + " starts in ten minutes";
}

// The n-th tweet of all (pictures and links come and go with it) and the k-th of its author.
nlohmann::json demoTweet(uint64_t id, double createdAt, const DemoAuthor& author, int n, size_t k,
                         const std::string& timeline, const std::string& pictureBase) {
  // The subtraction is reached only when k is at least the count, so the unsigned value cannot
  // wrap. With 12 texts of its own the festival's k = 12 is reminder 0; a person with 10 texts
  // shows texts[3] again at k = 13.
  std::string text = k < author.texts.size() ? author.texts[k]
                     : isFestival(author)      ? reminderText(k - author.texts.size())
                                               : author.texts[k % author.texts.size()];
  // These three arrays are there even when empty, while "media" is added only to a tweet with a
  // picture.
  nlohmann::json entities = {{"urls", nlohmann::json::array()},
                             {"hashtags", nlohmann::json::array()},
                             {"user_mentions", nlohmann::json::array()}};
  // Only the hash-tag timelines add their tag to the text; the entity holds it without the '#'.
  if (timeline[0] == '#') {
    text += " " + timeline;
    entities["hashtags"].push_back({{"text", timeline.substr(1)}});
  }
  // The remainders are independent, so one tweet can carry several extras. n = 57 meets all three:
  // a mention, the link to /expo (57 / 4 = 14, 14 % 4 = 2) and the picture.
  if (n % 3 == 0 && !isFestival(author)) {
    text += " @harbourfest";
    entities["user_mentions"].push_back({{"screen_name", "harbourfest"}, {"name", "Harbour Tech Festival"}});
  }
  if (n % 4 == 1) {
    const std::string link = std::string("http://") + kDemoTweetLinkHost + kFestivalPages[(n / 4) % std::size(kFestivalPages)].path;
    text += " " + link;
    // The whole host and path: the festival's short addresses fit.
    entities["urls"].push_back({{"url", link}, {"expanded_url", link}, {"display_url", platform::shortLinkText(link, 64)}});
  }
  if (n % 5 == 2) {
    const std::string picture = pictureBase + "harbourfest/expo-main.png";
    text += " " + picture;
    entities["media"] = nlohmann::json::array(
        {{{"url", picture}, {"media_url", picture}, {"display_url", platform::shortLinkText(picture, 33)}, {"type", "photo"}}});
  }
  // The id is also given as text, because a reader that holds numbers as doubles would round it.
  return {{"id", id},
          {"id_str", std::to_string(id)},
          {"text", text},
          {"created_at", twitterTime(createdAt)},
          {"entities", entities},
          {"user",
           {{"name", author.name},
            {"screen_name", author.screenName},
            {"profile_image_url", profilePictureAddress(author, pictureBase)}}}};
}

}  // namespace

// The tags and the account stand here without '#' and '@', as a '#' would begin the address's
// fragment. They repeat kDemoHashTags and kDemoTwitterAccount by hand, so a change there has to be
// made here too.
std::string demoTwitterLink(const std::string& guideLink) {
  return guideLink + "twitter/?hash=HarbourTech,harbourfest&username=harbourfest";
}

platform::Value demoTweets(const std::string& pictureBase, double now) {
  struct Timeline {
    std::string name;
    int count;
  };
  // 200 tweets in all. Six authors take turns on a tag, so 120 tweets bring each author to k = 19,
  // while the account's own 30 bring the festival to k = 29, reminder 17.
  const Timeline timelines[] = {{kDemoHashTags[0], 120}, {kDemoHashTags[1], 50}, {kDemoTwitterAccount, 30}};
  nlohmann::json all = nlohmann::json::object();
  // Ids count down from here over all the timelines, so they fall with age within a list and none
  // is used twice. The 1000 leaves room for the 200 tweets to stay above kFirstDemoTweetId.
  uint64_t id = kFirstDemoTweetId + 1000;
  // Runs on from one timeline to the next, unlike `i`, which starts again and with it the ages and
  // the authors' texts.
  int n = 0;
  for (const auto& timeline : timelines) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < timeline.count; ++i, ++n) {
      // Newest first, every 17 minutes back from a few minutes ago.
      const double createdAt = now - 240 - 1020.0 * i;
      const auto& authors = demoAuthors();
      const bool ownPage = timeline.name[0] == '@';
      const DemoAuthor& author = ownPage ? authors[0] : authors[size_t(i) % authors.size()];
      // On a tag's timeline an author's turn comes every sixth tweet: i = 13 is the third author's
      // text 2.
      const size_t k = ownPage ? size_t(i) : size_t(i) / authors.size();
      list.push_back(demoTweet(id--, createdAt, author, n, k, timeline.name, pictureBase));
    }
    all[timeline.name] = list;
  }
  return all;
}

std::vector<DemoTwitterFile> demoTwitterFiles() {
  std::vector<DemoTwitterFile> files;
  for (const auto& page : kFestivalPages) {
    // Title and text go into the markup unescaped, so the table must hold them as valid HTML.
    files.push_back({page.path, "text/html; charset=utf-8",
                     std::string("<html><head><title>") + page.title + " - Harbour Tech Festival</title></head><body><h1>" +
                         page.title + "</h1><p>" + page.text + "</p></body></html>\n"});
  }
  for (const auto& author : demoAuthors()) {
    // The festival's picture comes from the guides' media, so no portrait is made for it.
    if (isFestival(author)) continue;
    const std::vector<uint8_t> png = demoPortraitPNG(author.name, 96);
    // Built from the iterators, the string takes the full length of the PNG, zero bytes included.
    files.push_back({profilePicturePath(author), "image/png", std::string(png.begin(), png.end())});
  }
  return files;
}

}  // namespace demoguides
