// The to-do records' one dictionary form (row, screen and wire), the client saves' stamps and counters,
// and saves that keep all of their rows or none.
#include <nlohmann/json.hpp>

#include <set>

#include "data/AppDatabaseFixture.h"
#include "data/KTTodoList.h"

namespace kestroval::testing {
namespace {

using platform::Value;

// A loose check that is enough to tell a generated id from the short ones used in these tests. The
// length is tested first, so the fixed positions are only read in a string that has them.
bool isUUIDText(const std::string& id) { return id.size() == 36 && id[8] == '-' && id[13] == '-' && id[18] == '-'; }

// Reads each dictionary into a list and writes it out again. A case without an expected value must
// come back exactly as it went in; the others show how loose input is brought to the one stored
// form.
TEST(TodoDictionaryForm, ListRoundTripsThroughItsDictionary) {
  struct Case {
    const char* name;
    Value info;
    Value expected;  // what objectToDictionary writes back; null = same as info
  };
  const Value item = {{"id", "I1"}, {"todo_list_id", "7"}, {"edited", 5}, {"received", 6}, {"hidden", false},
                      {"rank", {{"id", "I1"}, {"edited", 5}, {"received", 6}, {"rank", 3}}},
                      {"content", {{"id", "I1"}, {"edited", 5}, {"received", 6}, {"title", "Bread"}, {"completed", true},
                                   {"attachment_name", "Booth"}, {"attachment_url", "kestroval://guide/7/poi/?id=5"}}}};
  // The time does not fit in 32 bits, so this case also covers wide numbers. The item's rank and
  // content repeat its id, because that is what they are given on reading; any other id there
  // would not come back the same.
  const Value full = {{"todo_list_id", "7"}, {"edited", 4102444800000LL}, {"received", 9}, {"hidden", true},
                      {"detail", {{"id", "7"}, {"edited", 1}, {"received", 2}, {"title", "Expo"}}},
                      {"todos", Value::array({item})}};
  std::vector<Case> cases = {
      {"every key", full, Value()},
      {"empty detail and todos are left out",
       {{"todo_list_id", "7"}, {"detail", Value::object()}, {"todos", Value::array()}},
       {{"todo_list_id", "7"}, {"edited", 0}, {"received", 0}, {"hidden", false}}},
      {"booleans and counters from text",
       {{"todo_list_id", "7"}, {"edited", "4102444800000"}, {"received", "12"}, {"hidden", "YES"}},
       {{"todo_list_id", "7"}, {"edited", 4102444800000LL}, {"received", 12}, {"hidden", true}}},
      {"booleans from numbers", {{"todo_list_id", "7"}, {"hidden", 2}},
       {{"todo_list_id", "7"}, {"edited", 0}, {"received", 0}, {"hidden", true}}},
      {"false text", {{"todo_list_id", "7"}, {"hidden", "no"}},
       {{"todo_list_id", "7"}, {"edited", 0}, {"received", 0}, {"hidden", false}}},
  };
  for (const auto& c : cases) {
    auto list = KTTodoList::initWithInfo(c.info);
    EXPECT_EQ(list->objectToDictionary(), c.expected.is_null() ? c.info : c.expected) << c.name;
  }
}

TEST(TodoDictionaryForm, PartsTakeTheirOwnersIdsAndMissingIdsAreFreshUUIDs) {
  // The ids given for the parts contradict their owners on purpose. The list has no id and gets a
  // fresh one, and the values "other", "elsewhere", "x" and "y" must all give way to the id of the
  // list or item that holds the part.
  auto list = KTTodoList::initWithInfo(
      {{"detail", {{"id", "other"}, {"title", "T"}}},
       {"todos", Value::array({{{"todo_list_id", "elsewhere"}, {"rank", {{"id", "x"}}}, {"content", {{"id", "y"}}}},
                               {{"content", {{"title", "second"}}}}})}});
  EXPECT_TRUE(isUUIDText(list->todoListID));
  EXPECT_EQ(list->detailObject()->todoListID, list->todoListID);
  ASSERT_EQ(list->todoItems().size(), 2u);
  // One list and two items must give three different ids. Had the items shared an id, or taken the
  // list's, the set would be smaller.
  std::set<std::string> ids = {list->todoListID};
  for (const auto& item : list->todoItems()) {
    EXPECT_TRUE(isUUIDText(item->todoID));
    ids.insert(item->todoID);
    EXPECT_EQ(item->todoListID, list->todoListID);
    EXPECT_EQ(item->parentObject.lock(), list);
  }
  EXPECT_EQ(ids.size(), 3u);
  const auto& first = list->todoItems()[0];
  EXPECT_EQ(first->rankObject()->todoID, first->todoID);
  EXPECT_EQ(first->contentObject()->todoID, first->todoID);
  // A rank without "rank" writes its four keys with 0; a content without title or link writes four keys.
  EXPECT_EQ(first->rankObject()->objectToDictionary(),
            (Value{{"id", first->todoID}, {"edited", 0}, {"received", 0}, {"rank", 0}}));
  EXPECT_EQ(first->contentObject()->objectToDictionary(),
            (Value{{"id", first->todoID}, {"edited", 0}, {"received", 0}, {"completed", false}}));
  // The second item came without a rank, so it has no rank object at all, and rank() answers 0
  // instead of failing. A caller cannot tell a missing rank from a stored 0 by the number alone.
  EXPECT_FALSE(list->todoItems()[1]->rankObject());
  EXPECT_EQ(list->todoItems()[1]->rank(), 0);
  list->todoItems()[1]->setRank(9);  // no rank part: nothing to set
  EXPECT_EQ(list->todoItems()[1]->rank(), 0);
}

// The wire's "todos" are dictionaries; anything else is refused one element at a time, and the row reader
// hands over its built items through setTodoItems, never through this entry.
TEST(TodoDictionaryForm, WireTodosThatAreNotDictionariesAreSkipped) {
  // Of the five elements only the dictionary is kept; the number, the text, the null and the empty
  // array are dropped without losing the item between them.
  auto list = KTTodoList::initWithInfo(
      {{"todo_list_id", "7"},
       {"todos", Value::array({1, "text", {{"id", "kept"}, {"content", {{"title", "ok"}}}}, Value(), Value::array()})}});
  ASSERT_EQ(list->todoItems().size(), 1u);
  EXPECT_EQ(list->todoItems()[0]->todoID, "kept");
  EXPECT_EQ(list->todoItems()[0]->title(), "ok");
  auto notArray = KTTodoList::initWithInfo({{"todo_list_id", "7"}, {"todos", {{"id", "x"}}}});
  EXPECT_TRUE(notArray->todoItems().empty());
}

// A malformed part costs only that part. Item "a" has a number for its rank and text for its
// content, and it stays in the list with neither, while its neighbour "b" is read in full.
TEST(TodoDictionaryForm, PartsThatAreNotDictionariesAreLeftOut) {
  auto list = KTTodoList::initWithInfo(
      {{"todo_list_id", "7"},
       {"detail", Value::array({1})},
       {"todos", Value::array({{{"id", "a"}, {"rank", 3}, {"content", "text"}},
                               {{"id", "b"}, {"rank", {{"rank", 2}}}, {"content", {{"title", "ok"}}}}})}});
  EXPECT_FALSE(list->detailObject());
  ASSERT_EQ(list->todoItems().size(), 2u);
  EXPECT_FALSE(list->todoItems()[0]->rankObject());
  EXPECT_FALSE(list->todoItems()[0]->contentObject());
  EXPECT_TRUE(list->todoItems()[1]->rankObject());
  EXPECT_EQ(list->todoItems()[1]->title(), "ok");
}

TEST(TodoDictionaryForm, DescriptionsForTheLog) {
  auto item = KTTodo::initWithInfo({{"id", "I"}, {"rank", {{"rank", 4}}}, {"content", {{"title", "Milk"}}}});
  // The exact text matters, down to the space before the first line break. The item has no link,
  // so nothing follows "Attachment URL: ", and both flags are NO because the input leaves them
  // out.
  EXPECT_EQ(item->description(), "Todo GUID: I, Hidden: NO \nTitle: Milk, Completed: NO, Attachment URL: \nRank: 4");
  auto list = KTTodoList::initWithInfo({{"todo_list_id", "7"}, {"detail", {{"title", "Expo"}}}});
  EXPECT_EQ(list->description(), "TODO LIST ID: 7, TITLE: Expo");
}

// Checks what client saves do to the rows, mostly for items that know their list only by its id.
// Failures are produced inside the database with triggers, so the saves run their normal path up
// to the statement that is refused.
class TodoSaveTest : public AppDatabaseFixture {
 protected:
  void SetUp() override {
    AppDatabaseFixture::SetUp();
    prepare();
  }

  // The item gets neither an id nor a parent object. It therefore receives a fresh id, and saving
  // it as new has to look up or create the list from `listId` alone.
  static std::shared_ptr<KTTodo> newItem(const std::string& listId, const std::string& title, int rank = 1) {
    return KTTodo::initWithInfo({{"todo_list_id", listId}, {"rank", {{"rank", rank}}}, {"content", {{"title", title}}}});
  }

  // Every later insert into the table fails, as a full disk or a broken file would make it.
  void breakInsertsInto(const std::string& table) {
    // ABORT undoes only the statement that failed and leaves earlier changes of an open
    // transaction in place. Tables found empty afterwards are therefore the work of the save,
    // which has to roll back the rest itself.
    ASSERT_TRUE(execute("CREATE TRIGGER broken BEFORE INSERT ON " + table + " BEGIN SELECT RAISE(ABORT, 'broken'); END"));
  }
};

TEST_F(TodoSaveTest, ANewItemWithoutParentTakesACounterAboveTheListTableSoItIsUploaded) {
  ASSERT_TRUE(newItem("7", "first")->saveFromClientNewObject());
  // The list alone moves on (its title edited twice): its counter now lies far above the item table's.
  auto list = sql().getTodoListWithID("7");
  // Each title save stamps the title and its list but no item, so the list counter moves five
  // ahead of the item table's.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(list->detailObject()->saveFromClient());
  const int64_t uploaded = sql().getMaxReceivedVersionFrom(KTTodoList::kIdentifier);
  // This gap is the point of the test. A counter taken from the item table would be one above that
  // table's maximum, no higher than what is already uploaded, and the changed read would pass over
  // the new item.
  ASSERT_GT(uploaded, sql().getMaxReceivedVersionFrom(KTTodo::kIdentifier));

  auto item = newItem("7", "second", 2);
  ASSERT_TRUE(item->saveFromClientNewObject());
  EXPECT_EQ(item->received, uploaded + 1);
  auto changed = sql().getTodoListsModifiedSince(uploaded);
  ASSERT_EQ(changed.size(), 1u);
  ASSERT_EQ(changed[0]->todoItems().size(), 1u);
  EXPECT_EQ(changed[0]->todoItems()[0]->todoID, item->todoID);
  // The parts are new rows written with the same save, so they lie above the mark too and the item
  // is uploaded complete. The first item, still at its old counter, is left out.
  EXPECT_TRUE(changed[0]->todoItems()[0]->rankObject());
  EXPECT_TRUE(changed[0]->todoItems()[0]->contentObject());
}

TEST_F(TodoSaveTest, ANewItemRepairsAListRowWithoutItsTitleRowInPlace) {
  guides[7] = InstalledGuide{7, "Expo", "expo"};
  // Sets up a list row with counter 3 and no title row. The save must fill in the title from guide
  // 7 and raise the counter of this same row to 4, rather than start a second list.
  ASSERT_TRUE(execute("INSERT INTO kestroval_todo_list (id, edited, received, hidden) VALUES ('7', 1, 3, 0)"));
  ASSERT_TRUE(newItem("7", "first")->saveFromClientNewObject());
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM kestroval_todo_list"), 1);
  EXPECT_EQ(scalar("SELECT received FROM kestroval_todo_list WHERE id = '7'"), 4);
  auto list = sql().getTodoListWithID("7");
  ASSERT_TRUE(list);
  EXPECT_EQ(list->detailObject()->title, "Expo");
  EXPECT_EQ(list->todoItems().size(), 1u);
}

// No guide 99 is set up, so there is no name to borrow and the list gets the general title. The
// item is saved all the same.
TEST_F(TodoSaveTest, ANewItemForAGuideThatIsNotInstalledMakesATodoList) {
  ASSERT_TRUE(newItem("99", "first")->saveFromClientNewObject());
  auto list = sql().getTodoListWithID("99");
  ASSERT_TRUE(list);
  EXPECT_EQ(list->detailObject()->title, "Todo List");
}

TEST_F(TodoSaveTest, ANewItemIntoAStoredListStampsOnlyTheListRow) {
  ASSERT_TRUE(newItem("7", "first")->saveFromClientNewObject());
  // Only one list is stored in this test, so the title and list tables can be read without naming
  // an id.
  const int64_t titleStamp = scalar("SELECT received FROM kestroval_todo_list_detail");
  clock.clock().advance(5);
  auto item = newItem("7", "second", 2);
  ASSERT_TRUE(item->saveFromClientNewObject());
  EXPECT_EQ(scalar("SELECT received FROM kestroval_todo_list_detail"), titleStamp);
  EXPECT_EQ(scalar("SELECT received FROM kestroval_todo_list"), item->received);
  // The clock starts at 1800000000 seconds and was moved by 5, which is 1800000005000 in
  // milliseconds. The list takes the new time although its title did not change.
  EXPECT_EQ(scalar("SELECT edited FROM kestroval_todo_list"), 1800000005000);
  // Exactly one item row has the new counter, so the first item was not stamped again and will not
  // be uploaded a second time.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM kestroval_todo_item WHERE received = ?", {item->received}), 1);
}

// Only the insert of the rank is refused. The list, its title, the item and its content could each
// be written, so any of them left behind would show a save that did not undo its other steps. The
// rank table is not counted, because nothing can get into it.
TEST_F(TodoSaveTest, ANewItemWhosePartFailsLeavesNothingBehindAndSaysSo) {
  breakInsertsInto("kestroval_todo_item_rank");
  EXPECT_FALSE(newItem("7", "first")->saveFromClientNewObject());
  for (const char* table : {"kestroval_todo_list", "kestroval_todo_list_detail", "kestroval_todo_item",
                            "kestroval_todo_item_content"}) {
    EXPECT_EQ(scalar(std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
  }
}

TEST_F(TodoSaveTest, RowSavesKeepEveryRecordOrNone) {
  ASSERT_TRUE(newItem("7", "first")->saveFromClientNewObject());
  // The new row cannot be written (as a full disk would refuse it); the stored one can.
  ASSERT_TRUE(execute("CREATE TRIGGER broken BEFORE INSERT ON kestroval_todo_item WHEN NEW.id = 'never' "
                      "BEGIN SELECT RAISE(ABORT, 'broken'); END"));
  // Changed in memory only at first. The row must still read 0 after the joint save fails,
  // although this record could have been written, and turn to 1 once it is saved alone.
  auto stored = sql().getTodoListWithID("7")->todoItems()[0];
  stored->hidden = true;
  auto fresh = KTTodo::initWithInfo({{"id", "never"}, {"todo_list_id", "7"}});
  // The failing record comes first: a save that kept only the last result would answer yes.
  EXPECT_FALSE(sql().saveTodos({fresh, stored}));
  EXPECT_EQ(scalar("SELECT hidden FROM kestroval_todo_item"), 0);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM kestroval_todo_item"), 1);
  EXPECT_TRUE(sql().saveTodos({stored}));
  EXPECT_EQ(scalar("SELECT hidden FROM kestroval_todo_item"), 1);
  // Nothing to save counts as success, so callers may pass an empty list.
  EXPECT_TRUE(sql().saveTodos({}));
}

TEST_F(TodoSaveTest, AClientSaveWhoseOwnerFailsKeepsNoPartOfTheChain) {
  ASSERT_TRUE(newItem("7", "first")->saveFromClientNewObject());
  auto list = sql().getTodoListWithID("7");
  auto content = list->todoItems()[0]->contentObject();
  // The item row exists already, so the trigger has to catch an update, not an insert. It stops
  // the chain at the middle: the content comes before the item, and the list after it.
  ASSERT_TRUE(execute("CREATE TRIGGER broken BEFORE UPDATE ON kestroval_todo_item BEGIN SELECT RAISE(ABORT, 'x'); END"));
  const int64_t before = scalar("SELECT received FROM kestroval_todo_list");
  content->title = "changed";
  EXPECT_FALSE(content->saveFromClient());
  EXPECT_EQ(scalar("SELECT received FROM kestroval_todo_list"), before);
  // Read through a newly loaded list, because the content object in memory still holds "changed"
  // and would say nothing about the stored row.
  EXPECT_EQ(sql().getTodoListWithID("7")->todoItems()[0]->title(), "first");
}

}  // namespace
}  // namespace kestroval::testing
