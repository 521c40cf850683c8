#pragma once
// A stored to-do list of the application database for the to-do benchmarks: the list of that id, titled,
// with that many items ranked 1 to n.
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>

#include "data/KTTodoList.h"
#include "platform/foundation/Value.h"

namespace bench {

inline void storeTodoList(const std::string& listId, int items) {
  platform::Value todos = platform::Value::array();
  for (int i = 1; i <= items; ++i)
    todos.push_back({{"rank", {{"rank", i}}}, {"content", {{"title", "Item " + std::to_string(i)}}}});
  auto list = kestroval::KTTodoList::initWithInfo({{"todo_list_id", listId}, {"detail", {{"title", "Expo"}}}, {"todos", todos}});
  if (!list->saveFromClientNewObject()) std::abort();
}

}  // namespace bench
