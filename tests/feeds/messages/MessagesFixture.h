/*
 * Joins the two ends that the message tests work with: a fake service that holds what can be
 * fetched, and the application database that holds what has been stored. A test lays out the menu,
 * opens the guide, fills either end and starts the poller. The poller's notifications are
 * collected in `notices`, and tests wait on that list to know that replies have been dealt with.
 */
#pragma once
// The phone home of guide "expo" (id 7) with two inboxes on its menu ("News", inbox 4, and "Alerts",
// inbox 5), the application database as the launch leaves it, the message screens and the poller
// installed, and the fake service that the service address points at.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/KTAppManager.h"
#include "data/AppDatabase.h"
#include "data/DataController.h"
#include "data/KTMessage.h"
#include "data/SQLManager.h"
#include "fake-service/FakeFeedRoutes.h"
#include "fake-service/FakeService.h"
#include "feeds/MessagesInstaller.h"
#include "feeds/messages/MessagesUpdateManager.h"
#include "home/HomeFixture.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "support/ServiceAddress.h"

namespace messagestest {

inline const char* kMessagesPath = "/service/v2/guides/expo/messages/";

class MessagesFixture : public hometest::HomeFixture {
 protected:
  MessagesFixture() {
    // EXPECT is used in here because the ASSERT macros contain a return, which a constructor does
    // not allow.
    EXPECT_TRUE(kestroval::AppDatabase::prepare());
    kestroval::installMessages();
    kestroval::KTAppManager::sharedManager().setNavigationController(main);
    kestroval::KTAppManager::sharedManager().setWindow(window);
    EXPECT_TRUE(fake.start());
    // The address comes from the running service, so start() has to come first.
    support::useServiceAt(fake.baseURL());
    observer = platform::NotificationCenter::defaultCenter().addObserver(
        kestroval::MessagesDidUpdateNotification, nullptr,
        [this](const platform::Notification& n) { notices.push_back(n.userInfo()); });
  }
  ~MessagesFixture() override {
    // The callback captures this fixture, so it is released before anything else is torn down.
    observer.reset();
    support::stopUsingService();
    fake.stop();
  }

  // Call this before openGuide(), as the tests do; the "i" of each address is the inbox id.
  void withInboxes() {
    builder.menuItem({.id = 10, .name = "News", .purpose = "Messages",
                      .url = "kestroval://guide/7/messages/?i=4"});
    builder.menuItem({.id = 11, .name = "Alerts", .purpose = "Messages",
                      .url = "kestroval://guide/7/messages/?i=5"});
  }
  // Builds the one shape used for both service replies and stored rows. The post date is the same
  // for each message, so tests that check an order see it by id.
  static platform::Value message(int64_t id, int inbox, const std::string& title, const std::string& text = "Hello",
                                 int read = 0) {
    return platform::Value{{"id", id},         {"title", title},      {"text", text},
                           {"has_read", read}, {"guide_id", 7},       {"inbox_id", inbox},
                           {"post_date", "2026-06-01 09:30:00"},      {"author_name", "The Organisers"}};
  }
  // Puts the message on the service only; the application has it after a fetch.
  void post(int64_t id, int inbox, const std::string& title, const std::string& text = "Hello") {
    fakeservice::addMessage(fake, "expo", message(id, inbox, title, text));
  }
  // Writes straight to the database without any request, titled for example "Stored 17".
  static void store(int64_t id, int inbox, int read = 0, const std::string& text = "Stored") {
    EXPECT_TRUE(kestroval::SQLManager::sharedSQLManager().insertMessage(kestroval::KTMessage(message(id, inbox, "Stored " + std::to_string(id), text, read))));
  }
  // Holds the requests of both inboxes together; the "inbox_id" parameter tells them apart.
  std::vector<fakeservice::FakeRequest> messageRequests() const { return fake.requestsTo("GET", kMessagesPath); }
  // Runs the loop until `count` notices arrived (the replies came back).
  bool waitForNotices(size_t count) {
    // The count is a total since `notices` was last cleared: with two inboxes, 2 after the first
    // round and 4 after the second.
    return support::runMainLoopUntil([&] { return notices.size() >= count; });
  }
  // The result is null when the open guide has no inboxes.
  std::shared_ptr<kestroval::MessagesUpdateManager> startPoller() {
    kestroval::DataController::sharedDataController().startMessageUpdater();
    return kestroval::MessagesUpdateManager::currentGuidePoller();
  }
  static int unread(const std::string& inbox) {
    return kestroval::SQLManager::sharedSQLManager().getUnreadMessageCountForInbox(inbox);
  }
  // Whether an icon's picture carries the red count badge.
  static bool showsBadge(const kestroval::MenuItemButton& icon) {
    auto image = icon.currentBackgroundImage();
    if (!image) return false;
    for (int x = 0; x < image->pixelWidth(); ++x) {
      // Only one pixel row is searched, 10 points below the top, which is row 20 at scale 2. Any
      // strong red there counts, so an icon with red artwork at that height would pass for a
      // badged one.
      auto c = image->colorAtPixel(x, static_cast<int>(10 * image->scale()));
      if (c.red() > 0.7 && c.green() < 0.3 && c.alpha() > 0.9) return true;
    }
    return false;
  }

  fakeservice::FakeService fake;
  std::vector<platform::Value> notices;
  std::shared_ptr<platform::NotificationCenter::Token> observer;
};

}  // namespace messagestest
