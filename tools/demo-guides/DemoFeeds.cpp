/*
 * Builds the menu links to feeds and inboxes, and writes the feed documents, their pictures and
 * the organisers' messages. Stories are fixed tables of text; each becomes an RSS item, the items
 * are joined into one string, and a channel is wrapped around it. The messages are one fixed list
 * repeated for each guide, with ids and dates worked out from the guide's own id and first day.
 * The feeds folder is made before anything is written into it, and the messages file goes beside
 * that folder.
 */
#include "demo-guides/DemoFeeds.h"

#include <cctype>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"

namespace demoguides {

namespace fs = std::filesystem;

namespace {

// Percent-encodes text for a query value: letters, digits and the four marks stay, and each other
// byte becomes two hex digits, so a space gives %20 and a slash %2F. The loop takes unsigned bytes
// because isalnum needs a non-negative value and the shifted byte indexes the digit table.
std::string demoFeedsEncode(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      static const char* hex = "0123456789ABCDEF";
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// A picture of the festival: sky, water and a boat whose sail takes the item's colour.
void demoFeedsPicture(const fs::path& path, int seed) {
  const double w = 320, h = 200;
  auto g = platform::GraphicsContext::createBitmap(platform::Size{w, h}, 1.0, true);
  // The cast keeps the fraction, which whole-number division would cut to 0. Seed 1 gives 0.2 and
  // so a sail green of 0.4; seeds five apart give the same colours.
  const double tint = double(seed % 5) / 5.0;
  g->setFillColor(platform::Color::colorWithRGBA(0.55 + 0.3 * tint, 0.75, 0.95, 1));
  g->fillRect(platform::Rect(0, 0, w, h * 0.6));
  g->setFillColor(platform::Color::colorWithRGBA(0.1, 0.35 + 0.2 * tint, 0.6, 1));
  g->fillRect(platform::Rect(0, h * 0.6, w, h * 0.4));
  g->setFillColor(platform::Color::colorWithRGBA(1, 0.9, 0.4, 1));
  g->beginPath();
  g->addEllipseInRect(platform::Rect(w * 0.75, h * 0.1, 40, 40));
  g->fillPath();
  g->setFillColor(platform::Color::colorWithRGBA(0.35, 0.2, 0.1, 1));
  g->fillRect(platform::Rect(w * 0.3, h * 0.58, w * 0.35, h * 0.08));
  g->setFillColor(platform::Color::colorWithRGBA(0.95, 0.3 + 0.5 * tint, 0.25, 1));
  g->beginPath();
  g->moveToPoint({w * 0.47, h * 0.2});
  g->addLineToPoint({w * 0.47, h * 0.56});
  g->addLineToPoint({w * 0.63, h * 0.56});
  g->closePath();
  g->fillPath();
  auto image = g->makeImage();
  if (!image || !image->writePNG(path)) throw std::runtime_error("cannot write " + path.string());
}

// One feed item. The text is pasted into the XML as it stands, so any markup in it must already be
// escaped, and a bare ampersand or angle bracket would break the document. The day's fixed layout
// matters too, since the date is cut out by position.
struct DemoFeedStory {
  const char* title;
  const char* day;   // "yyyy-MM-dd"
  const char* time;  // "HH:mm:ss" UTC
  const char* text;
};

// Newest first, the order in which the items appear in the feed.
const std::vector<DemoFeedStory>& demoNewsStories() {
  static const std::vector<DemoFeedStory> stories = {
      {"Tall ships arrive for the opening parade", "2026-06-02", "16:20:00",
       "&lt;p&gt;Six tall ships moored at the north quay this afternoon. Visitors may board them from ten each "
       "morning.&lt;/p&gt;&lt;p&gt;Read the &lt;a href=&quot;http://feeds.kestroval-demo.example/feeds/ships.html&quot;&gt;boarding "
       "times&lt;/a&gt; or write to &lt;a href=&quot;mailto:harbour@kestroval-demo.example&quot;&gt;the harbour office&lt;/a&gt;.&lt;/p&gt;"},
      {"Food market moves to the fish hall", "2026-06-02", "09:05:00",
       "&lt;p&gt;Because of the forecast the food market opens in the old fish hall.&lt;/p&gt;"},
      {"Rowing regatta: entries close tonight", "2026-06-01", "18:45:00",
       "&lt;p&gt;Crews of four may still register at the information desk until 20:00.&lt;/p&gt;&lt;ul&gt;&lt;li&gt;Juniors&lt;/li&gt;"
       "&lt;li&gt;Seniors&lt;/li&gt;&lt;/ul&gt;"},
      {"Welcome to the harbour festival", "2026-06-01", "08:00:00",
       "&lt;p&gt;Three days of boats, music and food on the waterfront.&lt;/p&gt;"},
  };
  return stories;
}

// A story's place decides its picture: the first gets picture-1.png. The texts are plain sentences
// because the paragraph and image tags are added when the item is built.
const std::vector<DemoFeedStory>& demoPictureStories() {
  static const std::vector<DemoFeedStory> stories = {
      {"Sunset over the marina", "2026-06-02", "19:30:00", "The last light on the masts."},
      {"The lifeboat crew at work", "2026-06-02", "11:10:00", "A rescue drill in front of the crowd."},
      {"Sailing school regatta", "2026-06-01", "15:00:00", "Forty dinghies in the bay."},
  };
  return stories;
}

// Turns 2026-06-02 and 16:20:00 into 02 Jun 2026 16:20:00 GMT. The weekday, optional in this
// format, is left out. The month must lie between 01 and 12, as it indexes the name table
// directly.
std::string demoFeedsRFC822(const DemoFeedStory& s) {
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::string day(s.day);
  const int month = std::stoi(day.substr(5, 2));
  return day.substr(8, 2) + " " + months[month - 1] + " " + day.substr(0, 4) + " " + s.time + " GMT";
}

// Title, description and items go in unescaped, so callers pass text that is already valid inside
// XML.
std::string demoFeedsDocument(const std::string& title, const std::string& about, const std::string& items) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\">\n<channel>\n<title>" + title +
         "</title>\n<link>http://" + std::string(kDemoFeedHost) + "/</link>\n<description>" + about +
         "</description>\n" + items + "</channel>\n</rss>\n";
}

}  // namespace

// The feed's whole address is encoded because it travels as one query value: its colon and slashes
// become %3A and %2F. The guide link must end in a slash, as the module name follows it directly.
std::string demoFeedLink(const std::string& guideLink, const std::string& feedFile, const std::string& title) {
  return guideLink + "rss/?dataSource=" + demoFeedsEncode("http://" + std::string(kDemoFeedHost) + "/feeds/" + feedFile) +
         "&title=" + demoFeedsEncode(title);
}

// The inbox number is the one the messages below carry, 1 or 2.
std::string demoInboxLink(const std::string& guideLink, int inbox, const std::string& title) {
  return guideLink + "messages/?i=" + std::to_string(inbox) + "&title=" + demoFeedsEncode(title);
}

void writeDemoFeeds(const fs::path& folder, const std::vector<DemoGuide>& guides) {
  const fs::path feeds = folder / "feeds";
  makeDemoFolder(folder, "feeds");
  std::string items;
  for (const auto& s : demoNewsStories()) {
    items += "<item>\n<title>" + std::string(s.title) + "</title>\n<link>http://" + kDemoFeedHost + "/feeds/news.html</link>\n<pubDate>" +
             demoFeedsRFC822(s) + "</pubDate>\n<description>" + s.text + "</description>\n</item>\n";
  }
  writeNewDemoFile(feeds / "harbour-news.xml", demoFeedsDocument("Harbour News", "News from the waterfront", items));
  // The string is used again for the second feed; without clearing it the news items would appear
  // there too.
  items.clear();
  int seed = 0;
  for (const auto& s : demoPictureStories()) {
    // The counter is raised before use, so the pictures start at 1, and the same number then picks
    // the colours.
    const std::string picture = "picture-" + std::to_string(++seed) + ".png";
    demoFeedsPicture(feeds / picture, seed);
    items += "<item>\n<title>" + std::string(s.title) + "</title>\n<link>http://" + kDemoFeedHost + "/feeds/" + picture +
             "</link>\n<pubDate>" + demoFeedsRFC822(s) + "</pubDate>\n<description>&lt;p&gt;&lt;img src=&quot;http://" +
             kDemoFeedHost + "/feeds/" + picture + "&quot; width=&quot;300&quot;&gt;&lt;/p&gt;&lt;p&gt;" + s.text +
             "&lt;/p&gt;</description>\n</item>\n";
  }
  writeNewDemoFile(feeds / "festival-pictures.xml", demoFeedsDocument("Festival Pictures", "Pictures of the festival", items));
  // The page that each news item's link leads to.
  writeNewDemoFile(feeds / "news.html", "<html><body><h1>Harbour News</h1><p>All the news of the festival.</p></body></html>\n");

  // The time is a time of day, and dayOffset counts days from the guide's first day, 0 being that
  // day itself.
  struct DemoMessage {
    int inbox;
    const char* title;
    const char* text;
    const char* time;
    int dayOffset;
  };
  // Ids follow this order and not the time of posting, so a message put in the middle renumbers
  // those after it.
  const std::vector<DemoMessage> messages = {
      {1, "Welcome!", "Thank you for coming. Badges are at the registration desk in the main hall from 8:00.", "08:00:00", 0},
      {1, "Lunch is served", "Lunch is served on the terrace until 14:00. Vegetarian dishes are on the left.", "12:05:00", 0},
      {1, "Keynote moved to Hall A",
       "Because of the number of registrations the keynote moves to Hall A. Doors open fifteen minutes before "
       "the start; please take your seats early, as the hall fills quickly.",
       "09:10:00", 1},
      {1, "Tonight's reception", "", "17:30:00", 1},
      {2, "Strong wind warning", "The outdoor stage closes at 16:00 today because of the wind.", "13:40:00", 1},
      {2, "Shuttle bus timetable", "Shuttles to the station leave every twenty minutes from the north gate.", "07:30:00", 0},
  };
  // Started as an object so that an empty list of guides still writes an empty object and not
  // null.
  nlohmann::json all = nlohmann::json::object();
  for (const auto& g : guides) {
    nlohmann::json list = nlohmann::json::array();
    // Counts from 1 again for each guide: guide 3 gets ids 301 to 306. A hundred messages or more
    // would run into the next guide's range.
    int n = 0;
    for (const auto& m : messages) {
      // Message ids are the service's, unique over all guides.
      const int id = g.guideId * 100 + (++n);
      // The first day's dates: "yyyy-MM-dd" plus the offset, kept inside one month by the demo's dates.
      std::string day = g.firstDay;
      // First day 2026-06-08 with offset 1 gives 9, which needs the leading zero to become
      // 2026-06-09.
      const int dom = std::stoi(day.substr(8, 2)) + m.dayOffset;
      day = day.substr(0, 8) + (dom < 10 ? "0" : "") + std::to_string(dom);
      list.push_back({{"id", id},
                      {"title", m.title},
                      {"text", m.text},
                      {"has_read", 0},
                      {"guide_id", g.guideId},
                      {"inbox_id", m.inbox},
                      {"post_date", day + " " + m.time},
                      {"author_name", g.name + " Team"}});
    }
    all[g.productIdentifier] = list;
  }
  writeNewDemoFile(folder / "messages.json", all.dump(2) + "\n");
}

}  // namespace demoguides
