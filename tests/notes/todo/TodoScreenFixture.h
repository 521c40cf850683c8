#pragma once
// A phone main stack with the router and the notes screens installed, an open guide "expo" (id 3) and a
// migrated application database; the to-do list screen is opened by its link as a visitor opens it.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/routing/RouterFixture.h"
#include "data/AppDatabase.h"
#include "data/Database.h"
#include "data/ResultSet.h"
#include "data/KTTodoList.h"
#include "data/SQLManager.h"
#include "notes/NotesInstaller.h"
#include "notes/todo/TaskCreationViewController.h"
#include "notes/todo/TaskTableCell.h"
#include "notes/todo/TaskViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/Button.h"
#include "platform/kit/TableView.h"
#include "platform/kit/TextField.h"
#include "platform/kit/Touches.h"
#include "support/GuideFixture.h"
#include "support/InstalledGuide.h"

namespace todotest {

class TodoScreenFixture : public apptest::RouterFixture {
 protected:
  static constexpr const char* kListID = "3";

  TodoScreenFixture() {
    kestroval::installNotes();
    EXPECT_TRUE(kestroval::AppDatabase::prepare(kestroval::LegacyData{}));
    support::installedGuide("expo", 3, "Expo").write();
    guide.openInstalledGuide("expo", 3);
  }

  static kestroval::SQLManager& sql() { return kestroval::SQLManager::sharedSQLManager(); }
  // One number from the application database (0 without a row).
  static int64_t scalarOf(const std::string& query) {
    kestroval::Database db(sql().appSQLPath());
    if (!db.open(kestroval::Database::OpenMode::ReadWrite)) return -1;
    auto rows = db.executeQuery(query, {});
    return rows && rows->next() ? rows->longLongIntForColumnIndex(0) : 0;
  }

  // The list screen opened by its link, laid out.
  std::shared_ptr<kestroval::TaskViewController> openTaskScreen() {
    router().launchUrlString("kestroval://guide/3/task/");
    settle();
    auto screen = std::dynamic_pointer_cast<kestroval::TaskViewController>(main->topViewController());
    if (screen) screen->view()->layoutIfNeeded();
    return screen;
  }

  void settle(double seconds = 1.0) {
    platform::Touches::wait(seconds);
    window->layoutIfNeeded();
  }

  // A stored item of the guide's list, as the sheet makes one.
  static std::shared_ptr<kestroval::KTTodo> storeItem(const std::string& title, int rank,
                                                      const platform::Value& content = platform::Value::object()) {
    platform::Value body = content;
    body["title"] = title;
    auto item = kestroval::KTTodo::initWithInfo({{"todo_list_id", kListID}, {"rank", {{"rank", rank}}}, {"content", body}});
    EXPECT_TRUE(item->saveFromClientNewObject());
    return item;
  }

  // Titles of the list as stored now, in rank order.
  static std::vector<std::string> storedTitles() {
    std::vector<std::string> titles;
    if (auto list = sql().getTodoListWithID(kListID))
      for (const auto& item : list->todoItems()) titles.push_back(item->title().value_or(""));
    return titles;
  }
  static std::vector<int> storedRanks() {
    std::vector<int> ranks;
    if (auto list = sql().getTodoListWithID(kListID))
      for (const auto& item : list->todoItems()) ranks.push_back(item->rank());
    return ranks;
  }
  static std::vector<std::string> shownTitles(const kestroval::TaskViewController& screen) {
    std::vector<std::string> titles;
    for (const auto& item : screen.taskCache()) titles.push_back(item->title().value_or(""));
    return titles;
  }

  // The row's cell on screen (laid out).
  static std::shared_ptr<kestroval::TaskTableCell> cellAt(const kestroval::TaskViewController& screen, int row) {
    return std::dynamic_pointer_cast<kestroval::TaskTableCell>(screen.tableView()->cellForRowAtIndexPath({0, row}));
  }

  // Types into the open sheet's subject and presses its Add (or Save) button.
  void typeAndAdd(kestroval::TaskCreationViewController& sheet, const std::string& text) {
    sheet.subjectField()->setText(text);
    platform::Touches::tap(*sheet.addButton());
    settle();
  }

  support::GuideFixture guide;
};

}  // namespace todotest
