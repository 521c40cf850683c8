#pragma once
// One to-do item: its own row (list, visibility) with a rank and a content part. Items are never deleted
// on the device; a removed item is saved hidden so that the removal reaches the service.
#include <memory>
#include <optional>
#include <string>

#include "data/KTSyncObject.h"
#include "data/KTTodoContent.h"
#include "data/KTTodoRank.h"

namespace kestroval {

class ResultSet;

class KTTodo : public KTSyncObject {
 public:
  static constexpr const char* kIdentifier = "kestroval_todo_item";
  // Reads "id" (a new id when absent), "todo_list_id", "hidden", "edited", "received", "rank", "content".
  static std::shared_ptr<KTTodo> initWithInfo(const platform::Value& info);
  static std::shared_ptr<KTTodo> initWithInfo();
  // The "ti_" columns with the rank and content parts of the same row.
  static std::shared_ptr<KTTodo> modelFromResultSet(const ResultSet& rows);

  std::string todoID;
  std::optional<std::string> todoListID;
  bool hidden = false;

  const std::shared_ptr<KTTodoRank>& rankObject() const { return rankObject_; }
  const std::shared_ptr<KTTodoContent>& contentObject() const { return contentObject_; }
  void setRankObject(std::shared_ptr<KTTodoRank> rank);
  void setContentObject(std::shared_ptr<KTTodoContent> content);
  void setParentObject(const std::shared_ptr<KTSyncObject>& parent) { parentObject = parent; }
  // For an item read on its own (a POI's to-dos): nothing else holds its list, so the item keeps it, and a
  // client save still stamps the list that the up-sync looks for.
  void holdParentObject(std::shared_ptr<KTSyncObject> parent) {
    parentObject = parent;
    heldParent_ = std::move(parent);
  }

  // Forwarding to the parts; without the part a read gives the empty value and a write does nothing.
  std::optional<std::string> title() const;
  void setTitle(std::optional<std::string> title);
  bool isCompleted() const;
  void setCompleted(bool completed);
  std::optional<std::string> attachmentURL() const;
  std::optional<std::string> attachmentName() const;
  int32_t rank() const;
  void setRank(int32_t rank);

  std::string identifier() const override { return kIdentifier; }
  SQLArgument keyFieldValue() const override { return todoID; }
  bool save() override;
  bool saveOnDatabase(Database& db) override;
  platform::Value objectToDictionary() const override;
  std::string description() const;

  // Hides the item and saves it from the client (the item and its list are stamped).
  void deleteTodoItem();
  // Saves a new item into its list, making the list (titled after its guide) when it is not stored.
  bool saveFromClientNewObject();
  bool saveFromClientNewObjectOnDatabase(Database& db);

 protected:
  using KTSyncObject::KTSyncObject;

 private:
  std::shared_ptr<KTTodoRank> rankObject_;
  std::shared_ptr<KTTodoContent> contentObject_;
  std::shared_ptr<KTSyncObject> heldParent_;
};

}  // namespace kestroval
