/*
 * Checks how notes and messages are written to and read back from the app database through the
 * storage object the fixture hands out as sql(). Each test builds records with note() and
 * message(), saves them, and compares what the reads return. Notes are asked for by an explicit
 * guide ID, while message reads take the guide from the shared GuideDataManager. For that reason
 * SetUp opens guide 3, and a test that wants another guide's messages calls openGuide() first.
 */
#include <nlohmann/json.hpp>

#include "data/AppDatabaseFixture.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "data/KTMessage.h"
#include "data/KTNote.h"

namespace kestroval::testing {
namespace {

class NotesMessagesStorageTest : public AppDatabaseFixture {
 protected:
  // The base fixture comes first because prepare() and everything after it work on what it set up.
  void SetUp() override {
    AppDatabaseFixture::SetUp();
    prepare();
    openGuide(3);
  }
  void TearDown() override {
    // The open guide is process-wide state, so it is cleared here; otherwise guide 3 would still
    // be open in the next test.
    GuideDataManager::sharedGuideDataManager().setCurrentGuide(nullptr);
    AppDatabaseFixture::TearDown();
  }
  // Messages are read with the open guide.
  static void openGuide(int id) {
    auto guide = std::make_shared<Guide>();
    guide->id = id;
    GuideDataManager::sharedGuideDataManager().setCurrentGuide(guide);
  }
  static KTNote note(int64_t guide, int type, const std::string& object, const std::string& content, int64_t time) {
    return KTNote(platform::Value{
        {"guideID", guide}, {"objectType", type}, {"objectID", object}, {"content", content}, {"lastUpdated", time}});
  }
  // The read mark comes before the guide, so a message of another guide has to spell out both:
  // message(20, 5, 1, 4) is message 20 in inbox 5, already read, of guide 4.
  static KTMessage message(int64_t id, int64_t inbox, int64_t read = 0, int64_t guide = 3) {
    return KTMessage(platform::Value{{"id", id},
                                     {"title", "t" + std::to_string(id)},
                                     {"text", "body"},
                                     {"has_read", read},
                                     {"guide_id", guide},
                                     {"inbox_id", inbox},
                                     {"post_date", "2014-05-01 09:00:00"},
                                     {"author_name", "Organiser"}});
  }
};

TEST_F(NotesMessagesStorageTest, NotesAreKeptOncePerKeyAndListedNewestFirst) {
  sql().saveNote(note(3, KTNote::kObjectTypeEvent, "10", "first", 100));
  // Same guide, type and object as the line before, so this save replaces "first". The next one
  // differs only in its guide and must become a row of its own.
  sql().saveNote(note(3, KTNote::kObjectTypeEvent, "10", "second", 300));
  sql().saveNote(note(4, KTNote::kObjectTypeEvent, "10", "other guide", 200));
  sql().saveNote(note(3, KTNote::kObjectTypeFree, "uuid", "free", 200));
  auto notes = sql().getNotesForGuideID(3);
  // Four saves leave two notes for guide 3: "second" with time 300, then "free" with time 200.
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].content, "second");
  EXPECT_EQ(notes[0].lastUpdated, 300);
  EXPECT_EQ(notes[1].objectID, "uuid");
  auto single = sql().getNoteForGuideIDObjectTypeObjectID(4, KTNote::kObjectTypeEvent, "10");
  ASSERT_TRUE(single);
  EXPECT_EQ(single->content, "other guide");
  sql().deleteNote(*single);
  EXPECT_FALSE(sql().getNoteForGuideIDObjectTypeObjectID(4, KTNote::kObjectTypeEvent, "10"));
  // Guide 3 has a note with the same type and object as the deleted one, and it must survive.
  EXPECT_EQ(sql().getNotesForGuideID(3).size(), 2u);
}

TEST_F(NotesMessagesStorageTest, NotesReadByRowIDsComeInTheGivenOrderWithoutTheGoneOnes) {
  sql().saveNote(note(3, KTNote::kObjectTypeFree, "a", "oldest", 100));
  sql().saveNote(note(3, KTNote::kObjectTypeFree, "b", "middle", 200));
  sql().saveNote(note(3, KTNote::kObjectTypeFree, "c", "newest", 300));
  sql().saveNote(note(4, KTNote::kObjectTypeFree, "d", "other guide", 400));
  // The IDs come newest first, so ids[0] is "newest" (300), ids[1] "middle" (200) and ids[2]
  // "oldest" (100). The result carries its own success flag, which keeps a failed read apart from
  // a guide without notes.
  const auto ids = sql().getNoteRowIDsForGuideID(3);
  ASSERT_TRUE(ids.succeeded());
  ASSERT_EQ(ids.size(), 3u);
  auto contents = [](const std::vector<KTNote>& notes) {
    std::vector<std::string> texts;
    for (const auto& n : notes) texts.push_back(n.content.value_or("?"));
    return texts;
  };
  // The same order as the whole notes.
  EXPECT_EQ(contents(sql().getNotesWithRowIDs(ids)), contents(sql().getNotesForGuideID(3)));
  // The order follows the argument and not lastUpdated: the oldest is asked for first and comes
  // first.
  EXPECT_EQ(contents(sql().getNotesWithRowIDs({ids[2], ids[0]})), (std::vector<std::string>{"oldest", "newest"}));
  // Content and time differ from the saved note, so the delete has to find its row by guide, type
  // and object alone.
  sql().deleteNote(note(3, KTNote::kObjectTypeFree, "b", "", 0));
  // ids still holds the deleted note's row ID; it is passed over and leaves no gap or placeholder.
  EXPECT_EQ(contents(sql().getNotesWithRowIDs(ids)), (std::vector<std::string>{"newest", "oldest"}));
  EXPECT_TRUE(sql().getNotesWithRowIDs({}).empty());
  EXPECT_TRUE(sql().getNoteRowIDsForGuideID(5).empty());
}

TEST_F(NotesMessagesStorageTest, ADuplicateMessageIsKeptOnceWithItsReadMark) {
  sql().insertMessage(message(17, 5));
  sql().setMessageWithReadStatus(message(17, 5), 1);
  // This copy arrives with read mark 0. If it replaced the stored row, the message would count as
  // unread again.
  sql().insertMessage(message(17, 5, 0));  // the same message from an overlapping poll
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM kestroval_message"), 1);
  EXPECT_EQ(sql().getUnreadMessageCountForInbox("5"), 0);
  auto stored = sql().getMessagesForInbox("5");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].has_read, 1);
  EXPECT_EQ(stored[0].post_date, "2014-05-01 09:00:00");
  EXPECT_TRUE(stored[0].postDate());
}

TEST_F(NotesMessagesStorageTest, InboxReadsCountsAndLastIdAreTheOpenGuidesOwn) {
  EXPECT_EQ(sql().getLastMessageFromInbox("5"), 0);
  // The highest ID goes in second, so an answer of 9 shows that the greatest ID is meant and not
  // the last one inserted, 7.
  for (int64_t id : {5, 9, 7}) sql().insertMessage(message(id, 5));
  // ID 12 is above 9 and would show up as the last ID if the inbox were not part of the condition.
  sql().insertMessage(message(12, 6));
  sql().insertMessage(message(20, 5, 1, 4));  // another guide's inbox 5
  EXPECT_EQ(sql().getLastMessageFromInbox("5"), 9);
  EXPECT_EQ(sql().getUnreadMessageCountForInbox("5"), 3);
  std::vector<int64_t> ids;
  for (const auto& m : sql().getMessagesForInbox("5")) ids.push_back(m.id.value_or(-1));
  // All these messages share one post date, so the descending order can only come from the IDs.
  EXPECT_EQ(ids, (std::vector<int64_t>{9, 7, 5}));
  EXPECT_EQ(sql().getUnreadMessagesForInbox("5").size(), 3u);
  EXPECT_TRUE(sql().getMessageWithID(9));
  EXPECT_FALSE(sql().getMessageWithID(20));

  openGuide(4);
  EXPECT_EQ(sql().getLastMessageFromInbox("5"), 20);
  // Message 20 was inserted with read mark 1, so guide 4's inbox holds one message and no unread
  // one.
  EXPECT_EQ(sql().getUnreadMessageCountForInbox("5"), 0);
  EXPECT_EQ(sql().getMessagesForInbox("5").size(), 1u);
  EXPECT_TRUE(sql().getMessageWithID(20));
  EXPECT_FALSE(sql().getMessageWithID(9));
  // The guide to clear is given as an argument and is not the open one: guide 4 keeps message 20,
  // and guide 3 loses its messages in both inbox 5 and inbox 6.
  sql().deleteMessagesForGuideID(3);
  EXPECT_EQ(sql().getLastMessageFromInbox("5"), 20);
  openGuide(3);
  EXPECT_EQ(sql().getLastMessageFromInbox("5"), 0);
  EXPECT_EQ(sql().getLastMessageFromInbox("6"), 0);

  // Without an open guide nothing is read.
  GuideDataManager::sharedGuideDataManager().setCurrentGuide(nullptr);
  sql().insertMessage(message(30, 5));
  EXPECT_EQ(sql().getLastMessageFromInbox("5"), 0);
  EXPECT_TRUE(sql().getMessagesForInbox("5").empty());
}

// Two guides may both send a message 17: each is stored, and a read mark goes on its own guide's only.
TEST_F(NotesMessagesStorageTest, TheSameMessageIdInTwoGuidesIsTwoMessages) {
  sql().insertMessage(message(17, 1, 0, 3));
  sql().insertMessage(message(17, 1, 0, 4));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM kestroval_message"), 2);
  // Guide 3 is open here while the message belongs to guide 4, so the mark has to follow the
  // message's own guide_id.
  sql().setMessageWithReadStatus(message(17, 1, 0, 4), 1);
  EXPECT_EQ(sql().getUnreadMessageCountForInbox("1"), 1);
  openGuide(4);
  EXPECT_EQ(sql().getUnreadMessageCountForInbox("1"), 0);
}

TEST_F(NotesMessagesStorageTest, AMessageWithoutAReadMarkIsUnread) {
  // has_read is left out altogether, not set to 0. An SQL comparison with 0 does not match NULL,
  // so the unread count must allow for a missing mark.
  KTMessage unread(platform::Value{{"id", 1}, {"inbox_id", 5}, {"guide_id", 3}});
  sql().insertMessage(unread);
  EXPECT_EQ(sql().getUnreadMessageCountForInbox("5"), 1);
}

}  // namespace
}  // namespace kestroval::testing
