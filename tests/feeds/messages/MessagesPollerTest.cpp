// The poller of a guide's inboxes: what it asks for, what it stores, the badges and the notice, its timer,
// and the replies that store nothing.
#include <gtest/gtest.h>

#include <set>

#include "MessagesFixture.h"
#include "data/Database.h"
#include "home/MenuViewController.h"
#include "platform/foundation/Timer.h"
#include "service/KTService.h"

namespace {

using kestroval::MessagesUpdateManager;
using messagestest::kMessagesPath;
using messagestest::MessagesFixture;

class MessagesPollerTest : public MessagesFixture {};

std::string pollerParam(const fakeservice::FakeRequest& request, const std::string& name) { return request.param(name); }

TEST_F(MessagesPollerTest, AGuideWithoutInboxesGetsNoPollerAndSendsNothing) {
  // The purpose is right but the address has no "i", so there is no inbox to poll.
  builder.menuItem({.id = 12, .name = "Not an inbox", .purpose = "Messages", .url = "kestroval://guide/7/messages/"});
  openGuide();
  EXPECT_FALSE(startPoller());
  support::runMainLoopFor(1);
  EXPECT_TRUE(messageRequests().empty());
}

TEST_F(MessagesPollerTest, TheInboxesAreTheMenuItemsOfPurposeMessagesWithAnInboxId) {
  withInboxes();
  // This third item must not add an entry to the two inboxes expected below.
  builder.menuItem({.id = 12, .name = "Not an inbox", .purpose = "Messages", .url = "kestroval://guide/7/messages/"});
  openGuide();
  auto poller = startPoller();
  ASSERT_TRUE(poller);
  EXPECT_EQ(poller->inboxes(), (std::vector<std::string>{"4", "5"}));
  EXPECT_EQ(poller->guidePid(), "expo");
}

TEST_F(MessagesPollerTest, MinIdIsTheHighestStoredIdOfTheInbox) {
  withInboxes();
  openGuide();
  store(17, 4);
  store(18, 4);
  store(30, 5);
  // Inbox 6 is not on the menu: its 40 must neither cause a request nor leak into another inbox's
  // min_id.
  store(40, 6);
  auto poller = startPoller();
  // Each inbox announces its own reply, so two inboxes make two notices a round.
  ASSERT_TRUE(waitForNotices(2));
  std::map<std::string, std::string> minIds;
  for (const auto& request : messageRequests()) minIds[pollerParam(request, "inbox_id")] = pollerParam(request, "min_id");
  EXPECT_EQ(minIds, (std::map<std::string, std::string>{{"4", "18"}, {"5", "30"}}));
}

TEST_F(MessagesPollerTest, TheFirstRequestOfAnEmptyInboxSendsZeroAndNewMessagesAreStored) {
  withInboxes();
  openGuide();
  post(17, 4, "Doors open");
  post(18, 4, "Lunch");
  post(21, 5, "Rain");
  startPoller();
  ASSERT_TRUE(waitForNotices(2));
  // With nothing stored there is no highest id, and the poller sends "0" instead of leaving the
  // parameter out.
  for (const auto& request : messageRequests()) EXPECT_EQ(pollerParam(request, "min_id"), "0");
  EXPECT_EQ(unread("4"), 2);
  EXPECT_EQ(unread("5"), 1);
  auto stored = kestroval::SQLManager::sharedSQLManager().getMessagesForInbox("4");
  ASSERT_EQ(stored.size(), 2u);
  // Messages come back with the highest id first, so 18 precedes 17.
  EXPECT_EQ(stored[0].id, 18);
  EXPECT_EQ(stored[0].post_date, "2026-06-01 09:30:00");
  EXPECT_EQ(stored[0].author_name, "The Organisers");
}

TEST_F(MessagesPollerTest, StartingTwiceMakesOneTimerAndFetchesTwice) {
  withInboxes();
  openGuide();
  auto poller = startPoller();
  ASSERT_TRUE(poller);
  auto timer = poller->messagesUpdateTimer();
  ASSERT_TRUE(timer);
  EXPECT_DOUBLE_EQ(timer->timeInterval(), MessagesUpdateManager::kUpdateInterval);
  // The second start must keep the existing timer and poller, yet still fetch once more.
  kestroval::DataController::sharedDataController().startMessageUpdater();
  EXPECT_EQ(poller->messagesUpdateTimer(), timer);
  EXPECT_EQ(kestroval::MessagesUpdateManager::currentGuidePoller(), poller);
  ASSERT_TRUE(waitForNotices(4));
  // Two inboxes times two starts make 4 requests; the timer has not fired yet.
  EXPECT_EQ(messageRequests().size(), 4u);
  // One timer: one round per period.
  notices.clear();
  support::runMainLoopFor(MessagesUpdateManager::kUpdateInterval);
  ASSERT_TRUE(waitForNotices(2));
  // The extra second gives the requests of a surplus timer time to show up before the count: one
  // timer makes 4 + 2 = 6, two would make 8.
  support::runMainLoopFor(1);
  EXPECT_EQ(messageRequests().size(), 6u);
}

TEST_F(MessagesPollerTest, StoppingEndsThePollingAndTheNextStartFetchesAtOnce) {
  withInboxes();
  openGuide();
  auto poller = startPoller();
  ASSERT_TRUE(waitForNotices(2));
  kestroval::DataController::sharedDataController().stopAllUpdaters();
  EXPECT_FALSE(poller->messagesUpdateTimer());
  // Two whole periods pass, so a timer that was still alive would have added four requests.
  support::runMainLoopFor(2 * MessagesUpdateManager::kUpdateInterval);
  EXPECT_EQ(messageRequests().size(), 2u);
  // Stopping drops the timer but not the poller: the same object comes back, with a new timer and
  // an immediate round that takes the total from 2 to 4.
  EXPECT_EQ(startPoller(), poller);
  EXPECT_TRUE(poller->messagesUpdateTimer());
  ASSERT_TRUE(waitForNotices(4));
  EXPECT_EQ(messageRequests().size(), 4u);
}

TEST_F(MessagesPollerTest, AStoredMessageKeepsItsRowAndReadMarkWhenItArrivesAgain) {
  withInboxes();
  openGuide();
  // Stored as already read, so that both the text and the read mark can be seen to survive the
  // reply.
  store(17, 4, 1, "Read before");
  // An overlapping reply: the service sends 17 again (unread, new text) beside 18, twice.
  fake.setReply("GET", kMessagesPath,
                fakeservice::FakeReply::json(platform::Value::array(
                    {message(17, 4, "Changed", "Changed text", 0), message(18, 4, "New")})));
  auto poller = startPoller();
  ASSERT_TRUE(waitForNotices(2));
  // The fixed reply ignores min_id, so this request brings 17 and 18 a second time.
  poller->sendMessageRequestForInbox("4");
  ASSERT_TRUE(waitForNotices(3));
  auto stored = kestroval::SQLManager::sharedSQLManager().getMessagesForInbox("4");
  // Repeated ids add no rows. Row 17 keeps its first text and read mark, which leaves 18 as the
  // one unread message.
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1].id, 17);
  EXPECT_EQ(stored[1].has_read, 1);
  EXPECT_EQ(stored[1].text, "Read before");
  EXPECT_EQ(unread("4"), 1);
}

TEST_F(MessagesPollerTest, ThePollerAsksForItsOwnGuideAfterAnotherGuideOpened) {
  withInboxes();
  openGuide();
  auto poller = startPoller();
  ASSERT_TRUE(waitForNotices(2));
  support::GuideBuilder other = support::installedGuide("fair", 8, "Fair");
  other.write();
  // The guide "fair" is the open one from here on, while the poller was made for "expo" and must
  // go on using that id in its path.
  guide.openInstalledGuide("fair", 8);
  poller->getLatestMessages();
  ASSERT_TRUE(waitForNotices(4));
  EXPECT_EQ(messageRequests().size(), 4u);
  EXPECT_TRUE(fake.requestsTo("GET", "/service/v2/guides/fair/messages/").empty());
}

TEST_F(MessagesPollerTest, RepliesThatAreNoListStoreNothingButStillAnnounceTheInbox) {
  struct Case {
    const char* name;
    int status;
    std::string body;
  };
  // This list is well formed, so under status 500 only the status can be the reason that message
  // 50 is not stored.
  const std::string list = platform::Value::array({message(50, 4, "Hidden")}).dump();
  withInboxes();
  openGuide();
  for (const auto& c : {Case{"an error body", 200, R"({"error": "inbox closed"})"}, Case{"not JSON", 200, "<html>oops</html>"},
                        Case{"a list under an error status", 500, list}, Case{"a bare number", 200, "42"}}) {
    SCOPED_TRACE(c.name);
    // Notices and replies are cleared for each case; otherwise the wait below would be met by the
    // notice of the case before.
    notices.clear();
    fake.clearReplies();
    fake.setReply("GET", kMessagesPath, fakeservice::FakeReply::text(c.body, c.status));
    // Made directly and not started, this poller has sent nothing until the next line, so exactly
    // one inbox is asked.
    auto poller = kestroval::MessagesUpdateManager::initWithGuideProductId("expo");
    poller->sendMessageRequestForInbox("4");
    ASSERT_TRUE(waitForNotices(1));
    // The notice goes out even though nothing was stored, which lets a screen that shows itself
    // loading come to an end.
    EXPECT_EQ(platform::stringForKey(notices[0], "inbox"), "4");
    EXPECT_EQ(unread("4"), 0);
  }
}

TEST_F(MessagesPollerTest, ElementsThatAreNoMessagesAreSkippedAndTheRestStored) {
  withInboxes();
  openGuide();
  auto noId = message(0, 4, "No id");
  // Erasing the key makes an element without any id, which differs from one whose id is 0.
  noId.erase("id");
  auto textId = message(0, 4, "Text id");
  // A numeric string is not converted to a number: the element is dropped like the others.
  textId["id"] = "61";
  fake.setReply("GET", kMessagesPath,
                fakeservice::FakeReply::json(platform::Value::array({"a text", 7, noId, textId, message(60, 4, "Kept")})));
  auto poller = kestroval::MessagesUpdateManager::initWithGuideProductId("expo");
  poller->sendMessageRequestForInbox("4");
  ASSERT_TRUE(waitForNotices(1));
  auto stored = kestroval::SQLManager::sharedSQLManager().getMessagesForInbox("4");
  // Of five elements, one stays: a bad element costs only itself and not the rest of the reply.
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].title, "Kept");
}

// A reply is stored off the main thread: while another connection holds the database the main loop runs
// on, and the badge and the notice wait until the messages are in.
TEST_F(MessagesPollerTest, AReplyIsStoredOffTheMainThreadAndAnnouncedOnceStored) {
  withInboxes();
  openGuide();
  for (int id = 1; id <= 3; ++id) post(id, 4, "Note " + std::to_string(id));
  auto poller = MessagesUpdateManager::initWithGuideProductId("expo");
  kestroval::Database holder(kestroval::SQLManager::sharedSQLManager().appSQLPath());
  ASSERT_TRUE(holder.open(kestroval::Database::OpenMode::ReadWrite));
  // BEGIN IMMEDIATE takes SQLite's write lock at once. Other connections can still read, which the
  // unread() call below relies on, but the poller's insert has to wait.
  ASSERT_TRUE(holder.executeUpdate("BEGIN IMMEDIATE"));
  poller->sendMessageRequestForInbox("4");
  // The loop gets to run here with the lock still held; if the insert were made on the main
  // thread, it would be held up on that lock.
  ASSERT_TRUE(support::runMainLoopUntil([] { return kestroval::KTService::sharedService()->queuedCount() == 0; }));
  EXPECT_TRUE(notices.empty());
  EXPECT_EQ(unread("4"), 0);
  // Releasing the lock lets the waiting insert through, and only then may the notice come.
  ASSERT_TRUE(holder.executeUpdate("COMMIT"));
  ASSERT_TRUE(waitForNotices(1));
  EXPECT_EQ(unread("4"), 3);
}

// Thousands of messages go in as one transaction: the main thread reads none of them or all of them.
TEST_F(MessagesPollerTest, AReplyOfThousandsOfMessagesAppearsAllAtOnce) {
  withInboxes();
  openGuide();
  const int count = 5000;
  platform::Value list = platform::Value::array();
  for (int id = 1; id <= count; ++id) list.push_back(message(id, 4, "Note " + std::to_string(id)));
  fake.setReply("GET", kMessagesPath, fakeservice::FakeReply::json(list));
  auto poller = MessagesUpdateManager::initWithGuideProductId("expo");
  poller->sendMessageRequestForInbox("4");
  // Collects each unread count that the main thread sees while the reply is being stored.
  std::set<int> seen;
  ASSERT_TRUE(support::runMainLoopUntil([&] {
    seen.insert(unread("4"));
    return !notices.empty();
  }, 60));
  EXPECT_EQ(unread("4"), count);
  // Only 0 and 5000 are allowed, so anything left after removing both, say 1200, is a half-stored
  // reply. The message dereferences the set only when the check fails, and then it is not empty.
  seen.erase(0);
  seen.erase(count);
  EXPECT_TRUE(seen.empty()) << "a part of the reply was visible: " << *seen.begin();
}

TEST_F(MessagesPollerTest, AFailedFetchStoresNothingAndAnnouncesTheInboxAsFailed) {
  withInboxes();
  openGuide();
  post(17, 4, "Never seen");
  // The fault applies to the path on which message 17 waits, so the message exists on the service
  // but never arrives.
  fake.addFault(fakeservice::FakeFault::failing(kMessagesPath, 404, "gone"));
  auto poller = kestroval::MessagesUpdateManager::initWithGuideProductId("expo");
  poller->sendMessageRequestForInbox("4");
  ASSERT_TRUE(waitForNotices(1));
  EXPECT_EQ(platform::stringForKey(notices[0], "inbox"), "4");
  // The "failed" mark in the notice tells a failed fetch from a reply that merely had nothing new.
  EXPECT_TRUE(platform::boolForKey(notices[0], "failed"));
  EXPECT_EQ(unread("4"), 0);
}

TEST_F(MessagesPollerTest, EachInboxBadgesItsOwnHomeIcons) {
  withInboxes();
  openGuide();
  // The home screen is up before the poller starts, so the badge must reach icons that already
  // show.
  auto home = showHome();
  post(17, 4, "One");
  post(18, 4, "Two");
  post(19, 4, "Three");
  startPoller();
  ASSERT_TRUE(waitForNotices(2));
  EXPECT_TRUE(showsBadge(*iconNamed(*home, "News")));
  EXPECT_FALSE(showsBadge(*iconNamed(*home, "Alerts")));
  // Every message read: the badge goes.
  for (const auto& m : kestroval::SQLManager::sharedSQLManager().getMessagesForInbox("4"))
    kestroval::SQLManager::sharedSQLManager().setMessageWithReadStatus(m, 1);
  // The badge is redrawn from the stored unread count, so this call comes after the read marks are
  // written; with 0 unread the red goes.
  MessagesUpdateManager::updateMessagesMenuItemBadgeForInbox("4");
  EXPECT_FALSE(showsBadge(*iconNamed(*home, "News")));
}

}  // namespace
