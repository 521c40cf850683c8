#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <thread>
#include <vector>

using platform::Notification;
using platform::NotificationCenter;

namespace {

const int senderA = 0;
const int senderB = 0;

struct FilterCase {
  const char* observedName;
  const void* observedSender;
  const char* postedName;
  const void* postedSender;
  bool delivered;
};

void PrintTo(const FilterCase& c, std::ostream* os) {
  *os << "observe '" << c.observedName << "'/" << (c.observedSender ? "sender" : "any") << ", post '"
      << c.postedName << "'";
}

class NotificationFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(NotificationFilterTest, DeliversOnlyMatchingNameAndSender) {
  const auto& c = GetParam();
  NotificationCenter center;
  int calls = 0;
  auto token = center.addObserver(c.observedName, c.observedSender, [&](const Notification&) { ++calls; });
  center.post(c.postedName, c.postedSender);
  EXPECT_EQ(calls, c.delivered ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    NamesAndSenders, NotificationFilterTest,
    ::testing::Values(FilterCase{"GuideLoaded", nullptr, "GuideLoaded", nullptr, true},
                      FilterCase{"GuideLoaded", nullptr, "GuideUnloaded", nullptr, false},
                      FilterCase{"GuideLoaded", nullptr, "GuideLoaded", &senderA, true},
                      FilterCase{"GuideLoaded", &senderA, "GuideLoaded", &senderA, true},
                      FilterCase{"GuideLoaded", &senderA, "GuideLoaded", &senderB, false},
                      FilterCase{"GuideLoaded", &senderA, "GuideLoaded", nullptr, false},
                      FilterCase{"", nullptr, "KTUserLoggedIn", nullptr, true},
                      FilterCase{"", &senderA, "KTUserLoggedIn", &senderA, true},
                      FilterCase{"", &senderA, "KTUserLoggedIn", &senderB, false},
                      FilterCase{"SyncUpSuccess-Todo", nullptr, "SyncUpSuccess-MyScheduleItem", nullptr, false}));

TEST(NotificationCenterTest, DeliversNameSenderAndUserInfo) {
  NotificationCenter center;
  Notification seen;
  auto token = center.addObserver("GuideLoaded", nullptr, [&](const Notification& n) { seen = n; });
  center.post("GuideLoaded", &senderA, platform::Value{{"productID", "abc"}});
  EXPECT_EQ(seen.name, "GuideLoaded");
  EXPECT_EQ(seen.sender, &senderA);
  EXPECT_EQ(seen.userInfo().at("productID"), "abc");
}

TEST(NotificationCenterTest, DeliversInTheOrderObserversWereAdded) {
  NotificationCenter center;
  std::vector<int> order;
  auto first = center.addObserver("n", nullptr, [&](const Notification&) { order.push_back(1); });
  auto second = center.addObserver("n", nullptr, [&](const Notification&) { order.push_back(2); });
  center.post("n");
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(NotificationCenterTest, DestroyingOrRemovingTheTokenRemovesTheObserver) {
  NotificationCenter center;
  int calls = 0;
  auto token = center.addObserver("n", nullptr, [&](const Notification&) { ++calls; });
  auto other = center.addObserver("n", nullptr, [&](const Notification&) { ++calls; });
  token.reset();
  other->remove();
  other->remove();
  center.post("n");
  EXPECT_EQ(calls, 0);
}

TEST(NotificationCenterTest, DeliveredOnThePostingThread) {
  NotificationCenter center;
  std::thread::id deliveredOn;
  auto token = center.addObserver("n", nullptr, [&](const Notification&) { deliveredOn = std::this_thread::get_id(); });
  std::thread::id poster;
  std::thread worker([&] {
    poster = std::this_thread::get_id();
    center.post("n");
  });
  worker.join();
  EXPECT_EQ(deliveredOn, poster);
}

TEST(NotificationCenterTest, ObserverMayRemoveItselfDuringDelivery) {
  NotificationCenter center;
  int calls = 0;
  std::shared_ptr<NotificationCenter::Token> token;
  token = center.addObserver("n", nullptr, [&](const Notification&) {
    ++calls;
    token.reset();  // destroys the block that is running; it must not be freed mid-call
  });
  center.post("n");
  center.post("n");
  EXPECT_EQ(calls, 1);
}

TEST(NotificationCenterTest, ObserverRemovedByAnEarlierOneIsNotCalled) {
  NotificationCenter center;
  std::vector<std::string> calls;
  std::shared_ptr<NotificationCenter::Token> later;
  auto earlier = center.addObserver("n", nullptr, [&](const Notification&) {
    calls.push_back("earlier");
    later.reset();
  });
  later = center.addObserver("n", nullptr, [&](const Notification&) { calls.push_back("later"); });
  center.post("n");
  EXPECT_EQ(calls, (std::vector<std::string>{"earlier"}));
}

TEST(NotificationCenterTest, ObserverAddedDuringDeliveryHearsOnlyLaterPosts) {
  NotificationCenter center;
  int lateCalls = 0;
  std::shared_ptr<NotificationCenter::Token> late;
  auto first = center.addObserver("n", nullptr, [&](const Notification&) {
    if (!late) late = center.addObserver("n", nullptr, [&](const Notification&) { ++lateCalls; });
  });
  center.post("n");
  EXPECT_EQ(lateCalls, 0);
  center.post("n");
  EXPECT_EQ(lateCalls, 1);
}

TEST(NotificationCenterTest, ObserverMayPostDuringDelivery) {
  NotificationCenter center;
  std::vector<std::string> heard;
  auto relay = center.addObserver("first", nullptr, [&](const Notification& n) {
    heard.push_back(n.name);
    center.post("second");
  });
  auto listener = center.addObserver("second", nullptr, [&](const Notification& n) { heard.push_back(n.name); });
  center.post("first");
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));
}

TEST(NotificationCenterTest, PostsFromSeveralThreadsAllArrive) {
  NotificationCenter center;
  std::atomic<int> calls{0};
  auto token = center.addObserver("n", nullptr, [&](const Notification&) { ++calls; });
  std::vector<std::thread> posters;
  for (int i = 0; i < 4; ++i) {
    posters.emplace_back([&] {
      for (int j = 0; j < 250; ++j) {
        center.post("n");
        auto transient = center.addObserver("n", nullptr, [](const Notification&) {});
      }
    });
  }
  for (auto& poster : posters) poster.join();
  EXPECT_EQ(calls, 1000);
}

TEST(NotificationCenterTest, TokenOutlivingItsCenterIsHarmless) {
  std::shared_ptr<NotificationCenter::Token> token;
  {
    NotificationCenter center;
    token = center.addObserver("n", nullptr, [](const Notification&) {});
  }
  token.reset();
  SUCCEED();
}

TEST(NotificationCenterTest, DefaultCenterIsShared) {
  EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
  int calls = 0;
  auto token = NotificationCenter::defaultCenter().addObserver("KTUserLoggedOut", nullptr,
                                                               [&](const Notification&) { ++calls; });
  NotificationCenter::defaultCenter().post("KTUserLoggedOut");
  EXPECT_EQ(calls, 1);
}

}  // namespace
