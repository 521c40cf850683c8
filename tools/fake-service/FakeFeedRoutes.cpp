/*
 * Serves inbox messages and feeds out of the service's state, and fills that state from calls or
 * from a folder. addMessage and setFeed write the "messages" and "feeds" entries that the two
 * routes look up on each request, so content added after installFeedRoutes is served too. Raw
 * files such as images bypass the state and become a fixed reply for their path.
 */
#include "fake-service/FakeFeedRoutes.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "fake-service/FakeRequestChecks.h"
#include "fake-service/FakeServedFile.h"

namespace fakeservice {

namespace {

using platform::Value;

}  // namespace

void installFeedRoutes(FakeService& service) {
  // The messages of one inbox newer than "min_id", oldest first.
  service.addRoute("GET", "/service/v2/guides/([^/]+)/messages/", [](const FakeRequest& request, FakeService& s) {
    const std::string inbox = request.param("inbox_id");
    if (inbox.empty()) return FakeReply::json({{"error", "inbox_id missing"}}, 400);
    // The messages after "min_id" (all of them without one).
    int64_t minId = 0;
    if (request.hasParam("min_id")) {
      auto parsed = integerWithin(request.param("min_id"), std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
      if (!parsed) return FakeReply::json({{"error", "min_id is not a number"}}, 400);
      minId = *parsed;
    }
    Value all = s.state("messages");
    Value list = Value::array();
    if (all.is_object() && all.contains(request.captures[0]) && all[request.captures[0]].is_array()) {
      for (const auto& message : all[request.captures[0]]) {
        if (!message.is_object() || !message.contains("id") || !message.contains("inbox_id")) continue;
        // An inbox id may be stored as text or as a number; both 12 and "12" match inbox_id=12.
        const std::string messageInbox =
            message["inbox_id"].is_string() ? message["inbox_id"].get<std::string>() : message["inbox_id"].dump();
        // The bound itself is left out: with min_id=6, messages 5 and 6 are skipped and 7 is kept.
        if (messageInbox != inbox || message["id"].get<int64_t>() <= minId) continue;
        list.push_back(message);
      }
    }
    // addMessage appends in the order of its calls, so the order by id is made here: 9, 4 is
    // answered as 4, 9.
    std::sort(list.begin(), list.end(), [](const Value& a, const Value& b) { return a["id"].get<int64_t>() < b["id"].get<int64_t>(); });
    return FakeReply::json(list);
  });

  service.addRoute("GET", "/feeds/(.+)", [](const FakeRequest& request, FakeService& s) {
    Value feeds = s.state("feeds");
    if (!feeds.is_object() || !feeds.contains(request.captures[0])) return FakeReply::text("<html><body>Not found</body></html>", 404);
    const Value& feed = feeds[request.captures[0]];
    // The stored status is answered as it is, so a feed set with 503 plays a failing one; the
    // fallbacks cover an entry that lacks a field.
    FakeReply reply = FakeReply::text(feed.value("body", ""), feed.value("status", 200));
    reply.contentType = feed.value("contentType", "application/rss+xml");
    return reply;
  });
}

void addMessage(FakeService& service, const std::string& productId, const platform::Value& message) {
  service.updateState([&](Value& state) {
    Value& guide = state["messages"][productId];
    // The first message of a product finds null here, which becomes the list.
    if (!guide.is_array()) guide = Value::array();
    guide.push_back(message);
  });
}

void setFeed(FakeService& service, const std::string& name, const std::string& body, int status,
             const std::string& contentType) {
  service.updateState([&](Value& state) {
    state["feeds"][name] = {{"body", body}, {"status", status}, {"contentType", contentType}};
  });
}

// Kept out of the JSON state because JSON text must be UTF-8, which an image's bytes are not.
void setFeedFile(FakeService& service, const std::string& name, const std::string& bytes, const std::string& contentType) {
  FakeReply reply = FakeReply::text(bytes);
  reply.contentType = contentType;
  service.setReply("GET", "/feeds/" + name, reply);
}

// True when messages.json held an object or at least one feed file was added.
bool addFeedsFromFolder(FakeService& service, const std::string& folder) {
  namespace fs = std::filesystem;
  auto read = [](const fs::path& path) { return readServedFile(path).value_or(""); };
  bool found = false;
  std::error_code ec;
  if (auto text = readServedFile(fs::path(folder) / "messages.json")) {
    // Parsing without exceptions: broken text gives a discarded value, which is no object, so the
    // messages are skipped and the feeds still load.
    Value all = Value::parse(*text, nullptr, false);
    if (all.is_object()) {
      for (const auto& [productId, list] : all.items())
        if (list.is_array())
          for (const auto& message : list) addMessage(service, productId, message);
      found = true;
    }
  }
  // With the error code, a missing "feeds" folder gives an empty loop instead of an exception.
  for (const auto& entry : fs::directory_iterator(fs::path(folder) / "feeds", ec)) {
    // Only the folder's own plain files are feeds: a link or anything else there (one kept aside included)
    // is no feed of the demo's.
    if (!entry.is_regular_file() || entry.is_symlink()) continue;
    // The name keeps its extension, so logo.png is served at /feeds/logo.png.
    const std::string name = entry.path().filename().string();
    const std::string extension = entry.path().extension().string();
    if (extension == ".png") {
      setFeedFile(service, name, read(entry.path()), "image/png");
    } else if (extension == ".html") {
      setFeed(service, name, read(entry.path()), 200, "text/html");
    } else {
      setFeed(service, name, read(entry.path()));
    }
    found = true;
  }
  return found;
}

}  // namespace fakeservice
