// The inbox screen and the message screen: loading and its end, All and Unread, opening a message (also
// by itself for "m"), the read toggle, and the rows.
#include <gtest/gtest.h>

#include "MessagesFixture.h"
#include "feeds/messages/MessageDetailsViewController.h"
#include "feeds/messages/MessageTableCell.h"
#include "feeds/messages/MessagesViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/TextView.h"

namespace {

using kestroval::MessageDetailsViewController;
using kestroval::MessagesViewController;
using kestroval::MessageTableCell;
using platform::PullRefreshState;

class MessagesScreenTest : public messagestest::MessagesFixture {
 protected:
  // Pushes the screen without animation, runs the loop briefly and forces a layout so that frames
  // can be measured. The 0.1 seconds are shorter than the 0.5 second delays used below, so a test
  // can still find the screen loading.
  std::shared_ptr<MessagesViewController> openInbox(const kestroval::KTParameters& parameters) {
    auto list = MessagesViewController::create();
    list->setupWithParameters(parameters);
    main->pushViewControllerAnimated(list, false);
    support::runMainLoopFor(0.1);
    list->view()->layoutIfNeeded();
    return list;
  }
  // Null when the top screen is not a message, which lets tests assert that one was opened.
  std::shared_ptr<MessageDetailsViewController> shownMessage() const {
    return std::dynamic_pointer_cast<MessageDetailsViewController>(main->topViewController());
  }
  static std::vector<int64_t> shownIds(const MessagesViewController& list) {
    std::vector<int64_t> ids;
    // A message without an id would show as -1 and fail the comparison instead of going unnoticed.
    for (const auto& m : list.messages()) ids.push_back(m.id.value_or(-1));
    return ids;
  }
  void back() {
    main->popViewControllerAnimated(false);
    support::runMainLoopFor(0.1);
  }
};

TEST_F(MessagesScreenTest, TheStoredMessagesShowUnderTheSpinningHeaderUntilTheInboxReplies) {
  withInboxes();
  openGuide();
  store(17, 4);
  post(18, 4, "Fresh");
  startPoller();
  ASSERT_TRUE(waitForNotices(2));
  // The first round is over, so from here one notice stands for the screen's own fetch.
  notices.clear();
  post(19, 4, "Newer");
  // Holding the reply back leaves a gap in which the spinning header and the old rows can be
  // checked.
  fake.addFault(fakeservice::FakeFault::delaying(messagestest::kMessagesPath, 0.5, 1));
  auto list = openInbox({{"i", "4"}});
  EXPECT_TRUE(list->reloading());
  EXPECT_EQ(list->refreshHeaderView()->state(), PullRefreshState::Loading);
  EXPECT_EQ(list->messagesTable()->contentInset().top, platform::PullToRefreshHeader::kLoadingInset);
  // 17 was stored directly and 18 came with the first round; 19 is on the service but its reply is
  // still delayed.
  EXPECT_EQ(shownIds(*list), (std::vector<int64_t>{18, 17}));
  ASSERT_TRUE(waitForNotices(1));
  EXPECT_FALSE(list->reloading());
  EXPECT_EQ(list->refreshHeaderView()->state(), PullRefreshState::Normal);
  EXPECT_EQ(shownIds(*list), (std::vector<int64_t>{19, 18, 17}));
  EXPECT_TRUE(list->noMessagesView()->isHidden());
  EXPECT_FALSE(list->tableFooterIcon()->isHidden());
}

TEST_F(MessagesScreenTest, AnEmptyInboxShowsTheNoMessagesTextsOnceItsReplyCame) {
  withInboxes();
  openGuide();
  startPoller();
  ASSERT_TRUE(waitForNotices(2));
  notices.clear();
  // The reply comes after the screen has shown itself loading.
  fake.addFault(fakeservice::FakeFault::delaying(messagestest::kMessagesPath, 0.5, 1));
  auto list = openInbox({{"i", "5"}});
  // An empty list alone is not enough for the texts: while loading, the inbox might still turn out
  // to have messages.
  EXPECT_TRUE(list->noMessagesView()->isHidden());
  ASSERT_TRUE(waitForNotices(1));
  EXPECT_FALSE(list->noMessagesView()->isHidden());
  EXPECT_TRUE(list->tableFooterIcon()->isHidden());
  EXPECT_EQ(list->noMessagesLabel()->text(), platform::localizedString("NO_MESSAGES"));
  EXPECT_EQ(list->noMessagesTextLabel()->text(), platform::localizedString("NO_MESSAGES_TXT"));
}

TEST_F(MessagesScreenTest, AGuideWithoutAPollerEndsTheLoadingAtOnce) {
  // No inboxes were put on the menu, so there is no poller and no notice that could end the
  // loading later.
  openGuide();
  store(17, 4);
  auto list = openInbox({{"i", "4"}});
  EXPECT_FALSE(list->messageUpdater());
  EXPECT_FALSE(list->reloading());
  EXPECT_NE(list->refreshHeaderView()->state(), PullRefreshState::Loading);
  // The stored rows still show, although nothing can be fetched.
  EXPECT_EQ(shownIds(*list), (std::vector<int64_t>{17}));
  EXPECT_TRUE(messageRequests().empty());
}

TEST_F(MessagesScreenTest, AFailedFetchEndsTheLoadingAndKeepsTheStoredMessages) {
  withInboxes();
  openGuide();
  store(17, 4);
  startPoller();
  ASSERT_TRUE(waitForNotices(2));
  notices.clear();
  // Set after the first round succeeded, so that it is the screen's own fetch that fails.
  fake.addFault(fakeservice::FakeFault::failing(messagestest::kMessagesPath, 404, "gone"));
  auto list = openInbox({{"i", "4"}});
  ASSERT_TRUE(waitForNotices(1));
  EXPECT_FALSE(list->reloading());
  EXPECT_EQ(list->refreshHeaderView()->state(), PullRefreshState::Normal);
  EXPECT_EQ(shownIds(*list), (std::vector<int64_t>{17}));
}

TEST_F(MessagesScreenTest, AllCountsTheUnreadAndUnreadListsOnlyThem) {
  withInboxes();
  openGuide();
  store(17, 4, 1);
  store(18, 4, 0);
  store(19, 4, 0);
  auto list = openInbox({{"i", "4"}});
  EXPECT_EQ(list->messageCategoryLabel()->text(), platform::localizedString("ALL_MESSAGES"));
  // 17 was stored as read, which leaves 18 and 19 to count.
  EXPECT_EQ(list->unreadMessageCountLabel()->text(), "(2)");
  EXPECT_FALSE(list->unreadMessageCountLabel()->isHidden());
  EXPECT_TRUE(list->allButton()->isSelected());
  // The filter in force is selected and disabled, so it cannot be tapped again.
  EXPECT_FALSE(list->allButton()->isEnabled());
  EXPECT_EQ(shownIds(*list), (std::vector<int64_t>{19, 18, 17}));
  // The filter is chosen by the button passed in, just as a tap would pass it.
  list->toggle(*list->unreadButton());
  EXPECT_EQ(list->messageCategoryLabel()->text(), platform::localizedString("ALL_UNREAD"));
  // The count is hidden under Unread, where the list itself holds only the unread messages.
  EXPECT_TRUE(list->unreadMessageCountLabel()->isHidden());
  EXPECT_TRUE(list->unreadButton()->isSelected());
  EXPECT_TRUE(list->allButton()->isEnabled());
  EXPECT_EQ(shownIds(*list), (std::vector<int64_t>{19, 18}));
  EXPECT_EQ(list->messagesTable()->numberOfRowsInSection(0), 2);
  // A message opened from Unread is gone from it on the way back.
  list->messageClickedWithIndex(0);
  // The second gives the push time to finish, so that the message screen is on top.
  support::runMainLoopFor(1);
  ASSERT_TRUE(shownMessage());
  back();
  // Row 0 was message 19. Opening it marked it read, so it leaves the Unread list, and the count
  // under All falls from 2 to 1.
  EXPECT_EQ(shownIds(*list), (std::vector<int64_t>{18}));
  list->toggle(*list->allButton());
  EXPECT_EQ(list->unreadMessageCountLabel()->text(), "(1)");
}

// The header's texts read whole beside the filter buttons: "Unread Messages" and "All Messages (12)".
TEST_F(MessagesScreenTest, TheHeaderShowsTheFiltersNameAndCountWholeBesideTheButtons) {
  withInboxes();
  openGuide();
  // Twelve messages make the count two digits wide, which takes more room than "(2)".
  for (int id = 1; id <= 12; ++id) store(id, 4, 0);
  auto list = openInbox({{"i", "4"}});
  // A label is whole when its frame is at least as wide as its text wants to be with 1000 points
  // on offer; a narrower one would cut the text off.
  auto whole = [](const platform::Label& label) {
    return label.frame().size.width >= label.sizeThatFits({1000, 44}).width;
  };
  const double buttons = list->allButton()->frame().origin.x;
  auto name = list->messageCategoryLabel();
  auto count = list->unreadMessageCountLabel();
  EXPECT_EQ(count->text(), "(12)");
  EXPECT_TRUE(whole(*name)) << name->text() << " in " << name->frame().size.width;
  EXPECT_TRUE(whole(*count));
  // From left to right the order is name, count, buttons, and none may overlap the next.
  EXPECT_GE(count->frame().origin.x, name->frame().origin.x + name->frame().size.width);
  EXPECT_LE(count->frame().origin.x + count->frame().size.width, buttons);
  list->toggle(*list->unreadButton());
  // The toggle changed the name's text, so the layout is brought up to date before the new frame
  // is measured.
  list->view()->layoutIfNeeded();
  EXPECT_EQ(name->text(), platform::localizedString("ALL_UNREAD"));
  EXPECT_TRUE(whole(*name)) << name->text() << " in " << name->frame().size.width;
  EXPECT_LE(name->frame().origin.x + name->frame().size.width, buttons);
}

TEST_F(MessagesScreenTest, OpeningAMessageMarksItReadAndLowersTheBadge) {
  withInboxes();
  openGuide();
  auto home = showHome();
  store(17, 4);
  MessagesFixture::startPoller();
  ASSERT_TRUE(waitForNotices(2));
  // Nothing new was on the service: the badge comes from the stored message 17, since a reply
  // refreshes the badge even when it brings no messages.
  EXPECT_TRUE(showsBadge(*iconNamed(*home, "News")));
  auto list = openInbox({{"i", "4"}});
  // Goes through the table's own selection call, where other tests call messageClickedWithIndex
  // directly.
  list->tableViewDidSelectRowAtIndexPath(*list->messagesTable(), platform::IndexPath::indexPathForRowInSection(0, 0));
  support::runMainLoopFor(1);
  auto shown = shownMessage();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->message()->id, 17);
  EXPECT_EQ(unread("4"), 0);
  EXPECT_FALSE(showsBadge(*iconNamed(*home, "News")));
}

TEST_F(MessagesScreenTest, MarkingUnreadInTheMessageShowsItUnreadInTheListAndRaisesTheBadge) {
  withInboxes();
  openGuide();
  auto home = showHome();
  // Stored as read and with an empty text, so the screen has to start from 1 and show the
  // replacement text.
  store(17, 4, 1, "");
  auto list = openInbox({{"i", "4"}});
  list->messageClickedWithIndex(0);
  support::runMainLoopFor(1);
  auto shown = shownMessage();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->readStatus(), 1);
  EXPECT_EQ(shown->msgTextView()->text(), MessageTableCell::kEmptyMessageText);
  shown->readStatusButtonClicked();
  // The database and the badge change with the click itself, before the loop runs again.
  EXPECT_EQ(unread("4"), 1);
  EXPECT_TRUE(showsBadge(*iconNamed(*home, "News")));
  // The screen's own readStatus is checked only after the toggle has run its course; the extra
  // 0.05 seconds put the check safely past its end.
  support::runMainLoopFor(MessageDetailsViewController::kReadToggleDuration + 0.05);
  EXPECT_EQ(shown->readStatus(), 0);
  shown->readStatusButtonClicked();
  support::runMainLoopFor(MessageDetailsViewController::kReadToggleDuration + 0.05);
  EXPECT_EQ(shown->readStatus(), 1);
  EXPECT_EQ(unread("4"), 0);
  // The third click leaves the message unread (1, 0, 1, 0), which is the state the list has to
  // show on the way back.
  shown->readStatusButtonClicked();
  support::runMainLoopFor(MessageDetailsViewController::kReadToggleDuration + 0.05);
  back();
  auto row = std::dynamic_pointer_cast<MessageTableCell>(
      list->messagesTable()->cellForRowAtIndexPath(platform::IndexPath::indexPathForRowInSection(0, 0)));
  ASSERT_TRUE(row);
  EXPECT_FALSE(row->unreadIndicator()->isHidden());
}

TEST_F(MessagesScreenTest, TheMessageOfMOpensHalfASecondAfterTheFetchAndOnlyOnce) {
  withInboxes();
  openGuide();
  post(17, 4, "First");
  post(18, 4, "Wanted");
  fake.addFault(fakeservice::FakeFault::delaying(messagestest::kMessagesPath, 0.5, 2));
  // The poller is not started by the test: opening the screen is enough to get an updater and a
  // fetch for both inboxes.
  auto list = openInbox({{"i", "4"}, {"m", "18"}});
  EXPECT_TRUE(list->shouldInstantLaunchMessage());
  ASSERT_TRUE(list->messageUpdater());
  ASSERT_TRUE(waitForNotices(2));
  // The wait is split around the half second: at 0.4 the list must still be on top, and at 0.4 +
  // 0.15 = 0.55 the message must have opened.
  support::runMainLoopFor(0.4);
  EXPECT_EQ(main->topViewController(), list);
  support::runMainLoopFor(0.15);
  auto shown = shownMessage();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->message()->id, 18);
  // Once used, "m" is removed from the parameters; if it stayed, a later fetch could open the
  // message again.
  EXPECT_FALSE(list->launchParams().contains("m"));
  EXPECT_FALSE(list->shouldInstantLaunchMessage());
  support::runMainLoopFor(1);
  back();
  notices.clear();
  // A further fetch for the same inbox, with a second to spare, shows that the list stays on top
  // after the user has gone back.
  list->messageUpdater()->sendMessageRequestForInbox("4");
  ASSERT_TRUE(waitForNotices(1));
  support::runMainLoopFor(1);
  EXPECT_EQ(main->topViewController(), list);
}

TEST_F(MessagesScreenTest, AMessageOfMThatIsNotStoredIsNotOpened) {
  withInboxes();
  openGuide();
  post(17, 4, "First");
  auto list = openInbox({{"i", "4"}, {"m", "99"}});
  ASSERT_TRUE(waitForNotices(2));
  support::runMainLoopFor(1);
  EXPECT_EQ(main->topViewController(), list);
  // The request to open is given up after the fetch, so a message 99 that came later would not pop
  // up by itself.
  EXPECT_FALSE(list->shouldInstantLaunchMessage());
}

TEST_F(MessagesScreenTest, NotificationsOfOtherInboxesChangeNothing) {
  withInboxes();
  openGuide();
  startPoller();
  ASSERT_TRUE(waitForNotices(2));
  // The reply is held back for far longer than the test runs, so only the notice posted below
  // could end the loading.
  fake.addFault(fakeservice::FakeFault::delaying(messagestest::kMessagesPath, 30));
  auto list = openInbox({{"i", "4"}});
  platform::NotificationCenter::defaultCenter().post(kestroval::MessagesDidUpdateNotification, nullptr,
                                                     platform::Value{{"inbox", "5"}});
  EXPECT_TRUE(list->reloading());
  // Lifts the long delay before the fixture stops the service.
  fake.clearFaults();
}

TEST_F(MessagesScreenTest, ALinkToOneMessageShowsItAndMarksItRead) {
  withInboxes();
  openGuide();
  store(17, 4);
  auto details = MessageDetailsViewController::create();
  // A link names the message by "id", without the inbox or a list screen behind it.
  details->setupWithParameters({{"id", "17"}});
  main->pushViewControllerAnimated(details, false);
  support::runMainLoopFor(0.1);
  ASSERT_TRUE(details->message());
  EXPECT_EQ(details->titleLabel()->text(), "Stored 17");
  EXPECT_EQ(details->authorLabel()->text(), "The Organisers");
  // Showing the message by link marks it read in the database, the same as opening it from the
  // list.
  EXPECT_EQ(unread("4"), 0);
  auto unknown = MessageDetailsViewController::create();
  unknown->setupWithParameters({{"id", "99"}});
  main->pushViewControllerAnimated(unknown, false);
  support::runMainLoopFor(0.1);
  // An unknown id leaves the screen without a message, but it still has to show itself with the
  // replacement text.
  EXPECT_FALSE(unknown->message());
  EXPECT_EQ(unknown->msgTextView()->text(), MessageTableCell::kEmptyMessageText);
  unknown->readStatusButtonClicked();  // nothing to mark
}

TEST_F(MessagesScreenTest, TheMessageScrollsUnderItsHeaderAndEndsWithItsMark) {
  withInboxes();
  openGuide();
  std::string longText;
  // Forty copies of 51 characters make 2040, enough for the text to grow past the 300 points
  // checked below.
  for (int i = 0; i < 40; ++i) longText += "The hall opens at nine and the talks begin at ten. ";
  EXPECT_TRUE(kestroval::SQLManager::sharedSQLManager().insertMessage(
      kestroval::KTMessage(message(17, 4, "Schedule change for the whole of the second day", longText))));
  auto list = openInbox({{"i", "4"}});
  list->messageClickedWithIndex(0);
  support::runMainLoopFor(1);
  auto shown = shownMessage();
  ASSERT_TRUE(shown);
  const double header = shown->headerContentView()->frame().size.height;
  // The header grows with the title plus 18 points of margin: a title 40 high gives a header of
  // 58.
  EXPECT_EQ(header, shown->titleLabel()->frame().size.height + 18);
  EXPECT_EQ(shown->messageContainer()->frame().origin.y, header);
  // The scrolling part takes exactly what the header leaves: with a header of 58 in a view 480
  // high, that is 422.
  EXPECT_EQ(shown->messageContainer()->frame().size.height, shown->view()->bounds().size.height - header);
  const double textHeight = shown->msgTextView()->frame().size.height;
  EXPECT_GT(textHeight, 300);
  EXPECT_EQ(shown->messageBgd()->frame().size.height, textHeight);
  // The text's frame is relative to its superview, so the superview's origin is added to compare
  // it with the mark, which sits 9 points below the text.
  EXPECT_EQ(shown->endOfMessageImage()->frame().origin.y, shown->msgTextView()->superview()->frame().origin.y + textHeight + 9);
  // The content ends at the mark's lower edge, so scrolling to the end brings the whole mark into
  // view.
  EXPECT_EQ(shown->messageContainer()->contentSize().height, shown->endOfMessageImage()->frame().maxY());
}

// Lays out a single cell without the fixture, so no database, guide or service is involved.
TEST(MessageRow, TheTextPreviewTakesOneOrTwoLinesAndAnEmptyTextSaysSo) {
  support::ManualClockFixture time;
  struct Case {
    std::string text;
    std::string shown;
    double alpha;
    double height;
  };
  const std::string longText(300, 'w');
  for (const auto& c : {Case{"Short", "Short", 1.0, MessageTableCell::kOneLineTextHeight},
                        Case{"", MessageTableCell::kEmptyMessageText, 0.5, MessageTableCell::kOneLineTextHeight},
                        Case{"A message long enough to wrap onto a second line of the preview in this row", "", 1.0,
                             MessageTableCell::kTwoLineTextHeight}}) {
    SCOPED_TRACE(c.text);
    // The width decides where the preview wraps, so the two-line case holds for 320 points.
    auto cell = MessageTableCell::create(320);
    kestroval::KTMessage m(platform::Value{{"id", 1}, {"title", "T"}, {"text", c.text}, {"has_read", 1},
                                           {"post_date", "2026-06-01 09:30:00"}});
    cell->layoutWithMessage(m);
    if (!c.shown.empty()) {
      EXPECT_EQ(cell->messageText()->text(), c.shown);
    }
    // The replacement for an empty text is drawn at half strength to set it apart from a real
    // message.
    EXPECT_DOUBLE_EQ(cell->messageText()->alpha(), c.alpha);
    EXPECT_EQ(cell->messageText()->frame().size.height, c.height);
    EXPECT_TRUE(cell->unreadIndicator()->isHidden());
    EXPECT_FALSE(cell->postDate()->text().empty());
  }
}

}  // namespace
