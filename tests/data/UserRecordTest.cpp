/*
 * Builds user, card, connection, to-do and schedule records from small JSON values and checks the
 * fields they read and the dictionaries they write back. Most of the inputs are incomplete on
 * purpose: a key is absent, null, empty, or given as text where a number is stored, and the
 * expected values fix what the record holds then. Each case makes its own records and shares
 * nothing with the others, so their order does not matter.
 */
#include <nlohmann/json.hpp>

#include "data/KTMyScheduleItem.h"
#include "data/KTTodoList.h"
#include "data/KTUser.h"
#include "data/KTUserConnection.h"

namespace kestroval {
namespace {

// A scheme-relative address takes https; one that names its scheme is kept (the demo service's pictures
// come over http).
TEST(UserRecordTest, UserAddressesTakeTheirHttpsForm) {
  struct Case {
    const char* given;
    const char* stored;
  };
  // Avatar and cover get the same address, so both fields must follow one rule. The empty address
  // has to stay empty rather than turn into a bare "https:".
  for (const Case& c : {Case{"//cdn/a.png", "https://cdn/a.png"}, Case{"https://cdn/a.png", "https://cdn/a.png"},
                        Case{"http://127.0.0.1:8080/ua/v1/media/a.jpg", "http://127.0.0.1:8080/ua/v1/media/a.jpg"},
                        Case{"", ""}}) {
    KTUser user(platform::Value{{"avatar", c.given}, {"cover", c.given}});
    EXPECT_EQ(user.profileImageURL, c.stored) << c.given;
    EXPECT_EQ(user.coverImageURL, c.stored) << c.given;
  }
  KTUser bare(platform::Value::object());
  EXPECT_TRUE(bare.accounts.empty());
  EXPECT_TRUE(bare.cards.empty());
  // With no gender in the record the index is -1, which cannot be mistaken for a first choice at
  // 0.
  EXPECT_EQ(bare.genderIndex(), -1);
  EXPECT_FALSE(bare.userToDict().contains("avatarImage"));
  // A null id reads as an empty string, and a null entry in the accounts is dropped: two entries
  // go in and one account, the google one, comes out.
  KTUser nulls(platform::Value{{"user_id", nullptr}, {"accounts", {nullptr, {{"provider", "google"}}}}});
  EXPECT_EQ(nulls.userID, "");
  ASSERT_EQ(nulls.accounts.size(), 1u);
  EXPECT_TRUE(nulls.googleAccount());
}

TEST(UserRecordTest, EmailBelongsToTheServicesOwnAccountOnly) {
  KTUser user(platform::Value{{"accounts", {{{"provider", "facebook"}, {"name", "fb"}}}}});
  EXPECT_EQ(user.email(), std::nullopt);
  // Only a facebook account is there, so the address has nowhere to go and the call must leave
  // that account's name alone.
  user.setEmail("a@x.org");
  EXPECT_EQ(user.accounts[0].name, "fb");
  user.accounts.push_back(KTAccountProvider(platform::Value{{"provider", "kestroval"}}));
  user.setEmail("a@x.org");
  EXPECT_EQ(user.email(), "a@x.org");
  // The address is kept in the account's uuid, which is why email() had nothing to give before
  // this account was added.
  EXPECT_EQ(user.kestrovalAccount()->uuid, "a@x.org");
}

TEST(UserRecordTest, CardStampAndAccounts) {
  // A modified time of 0 counts as absent, so the server's 1500 becomes the stamp; with neither
  // value the stamp is 0.
  EXPECT_EQ(KTUserCard(platform::Value{{"modified", 0}, {"server_time", 1500}}).timestamp, 1500);
  EXPECT_EQ(KTUserCard(platform::Value::object()).timestamp, 0);
  KTUserCard card(platform::Value{{"card_id", "c"}, {"details", {{"twitter", {{"url", "u"}}}, {"google", {{"name", "g"}}}}}});
  // The card holds an entry for each known provider, including those its details never mention, so
  // a lookup by provider finds one.
  for (const char* provider : KTUserCard::kProviders) EXPECT_TRUE(card.accounts.contains(provider)) << provider;
  // An entry alone does not make a link: twitter came with only a url and is not linked, google
  // came with a name and is. The dictionary below keeps linked accounts only.
  EXPECT_FALSE(card.isAccountLinked("twitter"));
  EXPECT_TRUE(card.isAccountLinked("google"));
  auto body = card.cardToDict();
  EXPECT_FALSE(body["details"].contains("twitter"));
  EXPECT_TRUE(body["details"].contains("google"));
  EXPECT_EQ(body["image"], "");
  EXPECT_EQ(card.jsonForAccountProvider("facebook"), "{}");
  // The text is parsed before the comparison, so spacing and key order do not matter.
  EXPECT_EQ(platform::Value::parse(card.jsonForAccountProvider("google")), (platform::Value{{"name", "g"}}));
  card.generateCardID();
  // 36 characters is the length of a UUID in its text form, 32 digits and 4 hyphens.
  EXPECT_EQ(card.cardID.size(), 36u);
}

TEST(UserRecordTest, ConnectionStatesAndForms) {
  struct Case {
    platform::Value state;
    int expected;
  };
  // A state may come as a name or as its number. Names are matched with their case, so "Active"
  // falls to 0 just as an unknown name does.
  for (const Case& c : {Case{"outbound", 3}, Case{3, 3}, Case{"active", 1}, Case{"Active", 0}, Case{"unknown", 0},
                        Case{"blocked", 4}}) {
    EXPECT_EQ(KTUserConnection(platform::Value{{"state", c.state}}).state, c.expected) << c.state.dump();
  }
  auto attendee = KTUserConnection::initWithCompressedInfo(
      {{"a", 1}, {"usr", {{"uid", "9"}, {"f", "Ann"}, {"av", "x.png"}}}});
  EXPECT_EQ(attendee.userID, "9");
  EXPECT_EQ(attendee.lastName, "");
  // An avatar without a scheme gets "https:" put straight before it, with no slashes added.
  EXPECT_EQ(attendee.avatarURL, "https:x.png");
  EXPECT_EQ(attendee.state, 0);
  EXPECT_TRUE(attendee.isOnlyAttendee());

  KTUserConnection mine(platform::Value{{"pending_state", 3}, {"card_id", "mine"}, {"user", {{"user_id", "9"}}}});
  KTUserConnection theirs(platform::Value{{"state", 1}, {"card_id", "x"}, {"note", "hi"}, {"user", {{"user_id", "9"}}}});
  // The update keeps what the other side lacks or must not replace: pending state 3 is absent
  // there and stays, the card id stays although the other has "x", and the note is taken over.
  mine.updateWithConnection(theirs);
  EXPECT_EQ(mine.pendingState, 3);
  EXPECT_EQ(mine.cardID, "mine");
  EXPECT_EQ(mine.note, "hi");
  EXPECT_FALSE(mine.isOnlyAttendee());
}

TEST(UserRecordTest, AvatarThumbnailAddress) {
  struct Case {
    const char* avatar;
    const char* thumb;
  };
  // The "-60" goes before the extension, or at the end of a name that has none; an empty address
  // gives no thumbnail.
  for (const Case& c : {Case{"", ""}, Case{"https://cdn/u/77.jpg", "https://cdn/u/77-60.jpg"},
                        Case{"https://cdn/u/photo", "https://cdn/u/photo-60"}}) {
    KTUserConnection connection;
    connection.avatarURL = c.avatar;
    EXPECT_EQ(connection.avatarThumbURL(), c.thumb) << c.avatar;
  }
}

TEST(UserRecordTest, TodoDictionaryForms) {
  auto a = KTTodoList::initWithInfo({{"detail", platform::Value::object()}, {"todos", platform::Value::array()}});
  auto b = KTTodoList::initWithInfo();
  EXPECT_EQ(a->todoListID.size(), 36u);
  EXPECT_NE(a->todoListID, b->todoListID);
  auto form = a->objectToDictionary();
  EXPECT_FALSE(form.contains("detail"));
  EXPECT_FALSE(form.contains("todos"));

  // The ids inside the item disagree on purpose. The list's "3" wins over the item's "other", and
  // the item's "i" wins over "x" and "y" in its rank and content. The edited stamp of 2 to the
  // 41st does not fit in 32 bits, so a narrower field would lose it.
  auto list = KTTodoList::initWithInfo(
      {{"todo_list_id", "3"},
       {"edited", int64_t{1} << 41},
       {"todos", {{{"id", "i"}, {"todo_list_id", "other"}, {"rank", {{"id", "x"}}}, {"content", {{"id", "y"}}}}}}});
  const auto& item = list->todoItems().at(0);
  EXPECT_EQ(item->todoListID, "3");
  EXPECT_EQ(item->rankObject()->todoID, "i");
  EXPECT_EQ(item->contentObject()->todoID, "i");
  // The link back to the list is weak; a strong one would form a cycle in which list and item keep
  // each other alive.
  EXPECT_EQ(item->parentObject.lock(), list);
  EXPECT_EQ(list->objectToDictionary()["edited"], int64_t{1} << 41);
  EXPECT_EQ(item->rankObject()->objectToDictionary(), (platform::Value{{"id", "i"}, {"edited", 0}, {"received", 0}, {"rank", 0}}));
  EXPECT_EQ(item->contentObject()->objectToDictionary(),
            (platform::Value{{"id", "i"}, {"edited", 0}, {"received", 0}, {"completed", false}}));
}

TEST(UserRecordTest, MyScheduleItemReadsAbsentValuesAsZero) {
  // "YES" reads as true and the text "1500" as a number. Only three keys are given, yet the
  // dictionary writes eight, absent ones included.
  auto item = KTMyScheduleItem::initWithInfo({{"event_id", 10}, {"hidden", "YES"}, {"prior", "1500"}});
  EXPECT_TRUE(item->hidden);
  EXPECT_EQ(item->prior, 1500);
  EXPECT_EQ(item->status, 0);
  EXPECT_EQ(item->objectToDictionary().size(), 8u);
  EXPECT_EQ(item->description(), "ID: 10, Hidden: YES, Reminder: 1500");
}

}  // namespace
}  // namespace kestroval
