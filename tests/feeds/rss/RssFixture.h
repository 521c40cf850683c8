#pragma once
// The phone main stack of guide "expo" (id 7, in New York's time zone), whose allowed domains name the
// fake service's host, with the RSS screens installed and feeds served by the fake service.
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
  }
  ~RssFixture() override {
    support::stopUsingService();
    fake.stop();
  }
  void openGuideAllowing(const std::string& domains = "127.0.0.1") {
    builder.option("allowedDomains", domains);
    openGuide();
  }
  std::string feedURL(const std::string& name) const { return fake.baseURL() + "feeds/" + name; }

  struct Outcome {
    bool called = false;
    std::shared_ptr<kestroval::RSSChannel> channel;
    std::optional<platform::Error> error;
  };
  // Fetches and waits for the outcome.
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
