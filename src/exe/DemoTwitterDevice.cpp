#include "exe/DemoTwitterDevice.h"

#include <nlohmann/json.hpp>

#include "demo-guides/DemoTwitter.h"
#include "exe/DemoSocialPages.h"
#include "fake-service/FakeService.h"
#include "fake-service/FakeTwitterRoutes.h"
#include "feeds/twitter/KTTwitterSettings.h"
#include "platform/foundation/Clock.h"
#include "platform/social/AccountStore.h"
#include "platform/social/ComposeViewController.h"

namespace kestroval {

void useDemoTwitter(fakeservice::FakeService& service) {
  using Device = demoguides::DemoTwitterDevice;
  const std::string base = service.baseURL();
  fakeservice::setTwitterConsumer(service, Device::kConsumerKey, Device::kConsumerSecret);
  fakeservice::addTwitterAccount(service, Device::kToken, Device::kTokenSecret);
  // The tweets' links and pictures are on made-up hosts of the demo, as a post's would be on the web;
  // this service answers for both (its owner sends them to it).
  for (const auto& file : demoguides::demoTwitterFiles()) {
    fakeservice::FakeReply reply = fakeservice::FakeReply::text(file.bytes);
    reply.contentType = file.contentType;
    service.setReply("GET", file.path, reply);
  }
  const std::string pictureBase = std::string("http://") + demoguides::kDemoTweetPictureHost + "/media/service/";
  const platform::Value timelines = demoguides::demoTweets(pictureBase, platform::Clock::currentTime());
  for (const auto& [name, tweets] : timelines.items()) fakeservice::addTweets(service, name, tweets);
  // The web pages of the sites the addresses below point at, which the application opens in its web view.
  addDemoSocialPages(service, timelines);

  platform::AccountStore::setTwitterConsumer(Device::kConsumerKey, Device::kConsumerSecret);
  platform::AccountStore::setDeviceTwitterAccounts(
      {{Device::kAccountId, Device::kScreenName, Device::kToken, Device::kTokenSecret}});
  platform::ComposeViewController::setAvailableForServiceType(platform::ComposeServiceType::Twitter, true);
  const std::string root = base.substr(0, base.size() - 1);
  KTTwitterSettings::setOverride("KTTwitterAPIBaseURL", root);
  // The compose sheet's Send posts to the demo service's Twitter.
  platform::ComposeViewController::setPostAddressForServiceType(platform::ComposeServiceType::Twitter,
                                                                root + "/1.1/statuses/update.json");
  KTTwitterSettings::setOverride("KTTwitterMobileSiteURL", root + "/twitter-mobile");
  KTTwitterSettings::setOverride("KTTwitterSiteURL", root + "/twitter");
  KTTwitterSettings::setOverride("KTFacebookMobileSiteURL", root + "/facebook-mobile");
}

}  // namespace kestroval
