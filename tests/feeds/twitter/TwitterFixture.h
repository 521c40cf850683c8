#pragma once
// The Twitter parts against the fake service on 127.0.0.1: a device with one Twitter account whose
// requests the service can verify, Twitter's API host and mobile site pointed at the service, and helpers
// that make tweets and wait for the pages' replies.
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/screens/ScreenStackFixture.h"
#include "fake-service/FakeService.h"
#include "fake-service/FakeTwitterRoutes.h"
#include "feeds/twitter/KTTwitterSettings.h"
#include "feeds/twitter/TwitterPageController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Application.h"
#include "platform/social/AccountStore.h"
#include "support/ManualClockFixture.h"
#include "support/ServiceAddress.h"

namespace feedstwitter {

// 2^53: ids past it do not survive a double.
inline constexpr uint64_t kTwoTo53 = 9007199254740992ULL;

class TwitterFixture : public apptest::ScreenStackFixture {
 protected:
  static constexpr const char* kConsumerKey = "device-consumer-key";
  static constexpr const char* kConsumerSecret = "device-consumer-secret";
  static constexpr const char* kToken = "visitor-token";
  static constexpr const char* kTokenSecret = "visitor-token-secret";

  TwitterFixture() {
    EXPECT_TRUE(service.start());
    support::useServiceAt(service.baseURL());
    fakeservice::setTwitterConsumer(service, kConsumerKey, kConsumerSecret);
    fakeservice::addTwitterAccount(service, kToken, kTokenSecret);
    platform::AccountStore::setTwitterConsumer(kConsumerKey, kConsumerSecret);
    platform::AccountStore::setDeviceTwitterAccounts({account()});
    std::string base = service.baseURL();
    base.pop_back();
    kestroval::KTTwitterSettings::setOverride("KTTwitterAPIBaseURL", base);
    kestroval::KTTwitterSettings::setOverride("KTTwitterMobileSiteURL", base + "/mobile");
    kestroval::KTTwitterSettings::setOverride("KTTwitterSiteURL", base + "/site");
  }
  ~TwitterFixture() override {
    support::stopUsingService();
    service.stop();
  }

  static platform::SocialAccount account() { return {"account-1", "visitor", kToken, kTokenSecret}; }

  // Twitter's "created_at" text of a moment.
  static std::string createdAt(double secondsSince1970) {
    platform::DateFormatter formatter;
    formatter.setLocale(platform::Locale("en_US"));
    formatter.setDateFormat("EEE MMM dd HH:mm:ss Z yyyy");
    formatter.setTimeZone(platform::TimeZone::timeZoneWithName("UTC").value());
    return formatter.stringFromDate(platform::Date(secondsSince1970));
  }

  // A tweet of the given id, `ageSeconds` old on the manual clock.
  nlohmann::json tweet(uint64_t id, const std::string& text = "A tweet", double ageSeconds = 120,
                       const std::string& screenName = "harbourfest") {
    return {{"id", id},
            {"id_str", std::to_string(id)},
            {"text", text},
            {"created_at", createdAt(time.now() - ageSeconds)},
            {"entities", {{"urls", nlohmann::json::array()}, {"hashtags", nlohmann::json::array()}}},
            {"user", {{"name", "Harbour Fest"}, {"screen_name", screenName}, {"profile_image_url", ""}}}};
  }
  // `count` tweets with the ids first, first - 1, ...
  nlohmann::json tweets(uint64_t first, int count) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < count; ++i) list.push_back(tweet(first - static_cast<uint64_t>(i), "Tweet " + std::to_string(i)));
    return list;
  }

  // A page with its view loaded (its first load under way) in the window.
  std::shared_ptr<kestroval::TwitterPageController> openPage(const std::string& name) {
    auto page = kestroval::TwitterPageController::initWithHashTagWithTwitterAccount(name, account());
    page->view()->setFrame({0, 64, 320, 454});
    window->addSubview(page->view());
    return page;
  }
  static bool settled(const kestroval::TwitterPageController& page) { return !page.requesting() && !page.reloading(); }
  bool waitUntilSettled(const kestroval::TwitterPageController& page) {
    return support::runMainLoopUntil([&] { return settled(page); }, 10);
  }
  static std::shared_ptr<platform::AlertView> alert() { return platform::AlertView::visibleAlertView(); }
  std::vector<fakeservice::FakeRequest> timelineRequests() const {
    auto search = service.requestsTo("GET", "/1.1/search/tweets.json");
    auto user = service.requestsTo("GET", "/1.1/statuses/user_timeline.json");
    search.insert(search.end(), user.begin(), user.end());
    return search;
  }

  fakeservice::FakeService service;
};

}  // namespace feedstwitter
