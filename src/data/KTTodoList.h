#pragma once
// A guide's to-do list (its id is the guide id as decimal text): a list row, a title part and the items.
#include <memory>
#include <string>
#include <vector>

#include "data/KTSyncObject.h"
#include "data/KTTodo.h"
#include "data/KTTodoListDetail.h"

namespace kestroval {

class ResultSet;

class KTTodoList : public KTSyncObject {
 public:
  static constexpr const char* kIdentifier = "kestroval_todo_list";
  // Reads "todo_list_id" (a new id when absent), "hidden", "edited", "received", "detail" and "todos".
  static std::shared_ptr<KTTodoList> initWithInfo(const platform::Value& info);
  static std::shared_ptr<KTTodoList> initWithInfo();
  // The "til_" columns with the title part of the same row; the items are read by the caller.
  static platform::Value dictionaryFromResultSet(const ResultSet& rows);
  // The stored list with its title and visible items, on a connection the caller opened; none when the
  // list or its title row is missing.
  static std::shared_ptr<KTTodoList> readWithID(Database& db, const std::string& todoListId);
  // The same list row and title without reading any item: what a save that only stamps the list needs,
  // at a cost that does not grow with the list.
  static std::shared_ptr<KTTodoList> readWithoutItemsWithID(Database& db, const std::string& todoListId);

  std::string todoListID;
  bool hidden = false;

  const std::shared_ptr<KTTodoListDetail>& detailObject() const { return detailObject_; }
  const std::vector<std::shared_ptr<KTTodo>>& todoItems() const { return todoItems_; }
  void setDetailObject(std::shared_ptr<KTTodoListDetail> detail);
  void setTodoItems(std::vector<std::shared_ptr<KTTodo>> items);

  std::string identifier() const override { return kIdentifier; }
  SQLArgument keyFieldValue() const override { return todoListID; }
  bool save() override;
  bool saveOnDatabase(Database& db) override;
  platform::Value objectToDictionary() const override;
  std::string description() const;

  // Saves the whole tree as new: every part gets one time and one counter.
  bool saveFromClientNewObject();
  bool saveFromClientNewObjectOnDatabase(Database& db);

 protected:
  using KTSyncObject::KTSyncObject;

 private:
  std::shared_ptr<KTTodoListDetail> detailObject_;
  std::vector<std::shared_ptr<KTTodo>> todoItems_;
};

}  // namespace kestroval
