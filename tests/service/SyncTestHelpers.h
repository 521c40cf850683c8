#pragma once
// Edits of to-do items and my-schedule items as the screens make them, and a snapshot of what a device
// holds, for comparing two devices.
#include <map>
#include <string>

#include "data/KTMyScheduleItem.h"
#include "data/KTTodo.h"
#include "data/KTTodoList.h"
#include "data/SQLManager.h"
#include "platform/foundation/Value.h"

namespace synctest {

inline const char* kListID = "42";

// A new item in the guide's list, saved from the client.
inline std::string addTodo(const std::string& title, const std::string& id = {}) {
  platform::Value info{{"todo_list_id", kListID}, {"content", {{"title", title}, {"completed", false}}}, {"rank", {{"rank", 1}}}};
  if (!id.empty()) {
    info["id"] = id;
    info["content"]["id"] = id;
    info["rank"]["id"] = id;
  }
  auto todo = kestroval::KTTodo::initWithInfo(info);
  todo->saveFromClientNewObject();
  return todo->todoID;
}

// Retitles a stored item through its list, as the to-do screen does; false when the item is not there.
inline bool retitleTodo(const std::string& id, const std::string& title) {
  auto list = kestroval::SQLManager::sharedSQLManager().getTodoListWithID(kListID);
  if (!list) return false;
  for (const auto& item : list->todoItems()) {
    if (item->todoID != id || !item->contentObject()) continue;
    item->setTitle(title);
    item->contentObject()->saveFromClient();
    return true;
  }
  return false;
}

// Deletes a visible item as the to-do screen does; false when the item is not shown on this device.
inline bool deleteTodo(const std::string& id) {
  auto list = kestroval::SQLManager::sharedSQLManager().getTodoListWithID(kListID);
  if (!list) return false;
  for (const auto& item : list->todoItems()) {
    if (item->todoID != id) continue;
    item->deleteTodoItem();
    return true;
  }
  return false;
}

// Takes a visible event off the user's schedule; false when it is not on it on this device.
inline bool removeScheduleItem(int64_t eventID) {
  for (const auto& item : kestroval::SQLManager::sharedSQLManager().getMyScheduleItemsForGuideID(42)) {
    if (item->eventID != eventID) continue;
    item->deleteScheduleItem();
    return true;
  }
  return false;
}

inline void setScheduleItem(int64_t eventID, int status) {
  auto item = kestroval::KTMyScheduleItem::initWithInfo(
      {{"event_id", eventID}, {"guide_id", 42}, {"product_identifier", "guide42"}, {"status", status}, {"prior", 600000}});
  item->saveFromClient();
}

// item id -> title of the visible to-do items; event id -> status of the visible my-schedule items.
struct Snapshot {
  std::map<std::string, std::string> todos;
  std::map<int64_t, int> schedule;
  bool operator==(const Snapshot& other) const { return todos == other.todos && schedule == other.schedule; }
};

inline Snapshot snapshot() {
  Snapshot s;
  auto& sql = kestroval::SQLManager::sharedSQLManager();
  for (const auto& todo : sql.getTodosFromTodoListWithID(kListID)) s.todos[todo->todoID] = todo->title().value_or("");
  for (const auto& item : sql.getMyScheduleItemsForGuideID(42)) s.schedule[item->eventID.value_or(0)] = item->status;
  return s;
}

}  // namespace synctest
