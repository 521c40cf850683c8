/*
 * Answers for Twitter and Facebook inside the demo service with small HTML pages: a user's tweets,
 * a hashtag's tweets and two share pages that post nothing. The handlers hold `timelines` by
 * value, since they run after addDemoSocialPages() has returned. Names from the address and texts
 * from the tweets are escaped on their way into a page.
 */
#include "exe/DemoSocialPages.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "fake-service/FakeService.h"
#include "platform/foundation/Text.h"

namespace kestroval {

namespace {

constexpr size_t kMostTweetsOnAPage = 20;

std::string lowercase(std::string text) {
  // The unsigned char matters: std::tolower is undefined for the negative values that bytes of
  // UTF-8 text can have as plain char.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

std::string escaped(const std::string& text) { return platform::escapeHTMLSpecialCharacters(text); }

// The title is escaped here but `body` goes in as HTML, so callers must escape the text they put
// in it.
fakeservice::FakeReply page(const std::string& title, const std::string& body, int status = 200) {
  fakeservice::FakeReply reply = fakeservice::FakeReply::text(
      "<html><head><title>" + escaped(title) + "</title></head><body><h1>" + escaped(title) + "</h1>" + body +
          "</body></html>\n",
      status);
  reply.contentType = "text/html; charset=utf-8";
  return reply;
}

std::string paragraph(const std::string& text) { return "<p>" + escaped(text) + "</p>"; }

// Tweets past the limit are dropped, and a missing field shows as empty text.
std::string tweetsAsHTML(const std::vector<platform::Value>& tweets) {
  std::string html;
  for (size_t i = 0; i < tweets.size() && i < kMostTweetsOnAPage; ++i) {
    const auto& user = tweets[i].value("user", platform::Value::object());
    html += "<p><b>" + escaped(user.value("name", "")) + "</b> @" + escaped(user.value("screen_name", "")) + "<br>" +
            escaped(tweets[i].value("text", "")) + "</p>";
  }
  return html;
}

// A name from the address as the person reads it: unescaped, without its leading "#" or "@".
std::string nameInPath(const std::string& captured) {
  // Decoding comes first because a "#" arrives as "%23": "%23food/" becomes "#food/", then
  // "#food", then "food". A name that cannot be decoded is used as it came.
  std::string name = platform::percentDecode(captured).value_or(captured);
  while (!name.empty() && (name.back() == '/')) name.pop_back();
  if (!name.empty() && (name.front() == '#' || name.front() == '@')) name.erase(0, 1);
  return name;
}

}  // namespace

void addDemoSocialPages(fakeservice::FakeService& service, const platform::Value& timelines) {
  using fakeservice::FakeReply;
  using fakeservice::FakeRequest;
  using fakeservice::FakeService;
  // Later routes are asked first: the catch-all of the three sites comes first.
  service.addRoute("GET", "/(twitter|twitter-mobile|facebook-mobile)(/.*)?", [](const FakeRequest&, FakeService&) {
    return page("Not in the demo", paragraph("This page of the demo's social sites does not exist."), 404);
  });
  service.addRoute("GET", "/(twitter|twitter-mobile)/([^/]+)/?", [timelines](const FakeRequest& request, FakeService&) {
    // Capture 0 is the site, so the name is capture 1; the search route below has a single group
    // and reads capture 0.
    const std::string name = nameInPath(request.captures.at(1));
    std::vector<platform::Value> tweets;
    std::set<std::string> seen;
    // A user's tweets are gathered from every timeline, and one tweet may stand in several.
    for (const auto& [timeline, list] : timelines.items()) {
      for (const auto& tweet : list) {
        const auto& user = tweet.value("user", platform::Value::object());
        if (lowercase(user.value("screen_name", "")) != lowercase(name)) continue;
        // The tweet's id, or its text when it has none, lets it in only the first time.
        if (seen.insert(tweet.value("id_str", tweet.value("text", ""))).second) tweets.push_back(tweet);
      }
    }
    // A name without tweets still gets an ordinary page with status 200, not the 404 of the
    // catch-all.
    if (tweets.empty()) return page("@" + name, paragraph("@" + name + " has no tweets in the demo."));
    return page("@" + name, tweetsAsHTML(tweets));
  });
  service.addRoute("GET", "/twitter-mobile/search/(.+)", [timelines](const FakeRequest& request, FakeService&) {
    const std::string tag = nameInPath(request.captures.at(0));
    std::vector<platform::Value> tweets;
    // A hashtag's timeline is keyed with its "#", which nameInPath() took off, so it is put back;
    // case is ignored, and "Food" finds "#food".
    for (const auto& [timeline, list] : timelines.items())
      if (lowercase(timeline) == lowercase("#" + tag))
        for (const auto& tweet : list) tweets.push_back(tweet);
    if (tweets.empty()) return page("#" + tag, paragraph("No tweets of #" + tag + " in the demo."));
    return page("#" + tag, tweetsAsHTML(tweets));
  });
  // This address has one part more than the user route allows, so "intent" is not taken for a
  // user's name.
  service.addRoute("GET", "/twitter/intent/tweet", [](const FakeRequest& request, FakeService&) {
    return page("Tweet", paragraph(request.param("status")) + paragraph("The demo's Twitter posts nothing from this page."));
  });
  service.addRoute("GET", "/facebook-mobile/sharer\\.php", [](const FakeRequest& request, FakeService&) {
    // The shared address as a link, as a share page shows it.
    const std::string shared = escaped(request.param("u"));
    return page("Share on Facebook", "<p><a href=\"" + shared + "\">" + shared + "</a></p>" +
                                         paragraph("The demo's Facebook shares nothing from this page."));
  });
}

}  // namespace kestroval
