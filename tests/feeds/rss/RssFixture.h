#pragma once
// The phone main stack of guide "expo" (id 7, in New York's time zone), with the RSS screens installed.
// Its feeds live on hosts under "expo.example" that URL loading reaches on 127.0.0.1: "feeds.expo.example"
// is the fake service, "closed.expo.example" a port where nothing listens. Nothing else is ever reached.
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/KTAppManager.h"
#include "fake-service/FakeFeedRoutes.h"
#include "fake-service/FakeService.h"
#include "feeds/RssInstaller.h"
#include "feeds/rss/KTFeedStore.h"
#include "feeds/rss/RSSChannel.h"
#include "home/HomeFixture.h"
#include "platform/foundation/URLHostAliases.h"
#include "support/ServiceAddress.h"

namespace rsstest {

// An RSS 2.0 document with the given items (each already written as XML).
inline std::string rssDocument(const std::string& items, const std::string& title = "Harbour News") {
  return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>" + title +
         "</title><link>http://news.example/</link><description>What happens at the harbour</description>" + items +
         "</channel></rss>";
}
inline std::string rssItem(const std::string& title, const std::string& date, const std::string& description = "") {
  std::string xml = "<item><title>" + title + "</title><link>http://news.example/" + title + "</link>";
  if (!date.empty()) xml += "<pubDate>" + date + "</pubDate>";
  if (!description.empty()) xml += "<description>" + description + "</description>";
  return xml + "</item>";
}

class RssFixture : public hometest::HomeFixture {
 protected:
  RssFixture() {
    builder = support::installedGuide("expo", 7, "Expo", "America/New_York");
    kestroval::installRss();
    kestroval::KTAppManager::sharedManager().setNavigationController(main);
    kestroval::KTAppManager::sharedManager().setWindow(window);
    EXPECT_TRUE(fake.start());
    support::useServiceAt(fake.baseURL());
    platform::setURLHostAlias(kFeedHost, "127.0.0.1", fake.port());
    platform::setURLHostAlias(kClosedHost, "127.0.0.1", 1);
  }
  ~RssFixture() override {
    platform::removeURLHostAlias(kFeedHost);
    platform::removeURLHostAlias(kClosedHost);
    support::stopUsingService();
    fake.stop();
  }
  // None: a guide that names no allowed domains.
  void openGuideAllowing(const std::optional<std::string>& domains = std::string("expo.example")) {
    builder.option("allowedDomains", domains);
    openGuide();
  }
  static constexpr const char* kFeedHost = "feeds.expo.example";
  static constexpr const char* kClosedHost = "closed.expo.example";
  static std::string feedURL(const std::string& name) { return std::string("http://") + kFeedHost + "/feeds/" + name; }

  struct Outcome {
    bool called = false;
    std::shared_ptr<kestroval::RSSChannel> channel;
    std::optional<platform::Error> error;
  };
  // Fetches, as the guide's own menu names the feed, and waits for the outcome.
  Outcome fetch(const std::string& url) {
    auto outcome = std::make_shared<Outcome>();
    kestroval::KTFeedStore::sharedStore().fetchRSSFeedWithURLCompletion(
        url, [outcome](std::shared_ptr<kestroval::RSSChannel> channel, std::optional<platform::Error> error) {
          outcome->called = true;
          outcome->channel = std::move(channel);
          outcome->error = std::move(error);
        });
    support::runMainLoopUntil([&] { return outcome->called; });
    return *outcome;
  }

  fakeservice::FakeService fake;
};

}  // namespace rsstest
